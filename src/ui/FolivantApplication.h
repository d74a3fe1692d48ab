#pragma once
// The application object. Handlers report their own errors (ui/CommandBoundary.h); an
// exception that still leaves an event delivery is reported the same way as a last resort,
// and the program runs on.

#include <QApplication>

class FolivantApplication : public QApplication {
    Q_OBJECT
public:
    FolivantApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
