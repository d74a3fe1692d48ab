#pragma once
// The application object: an exception that leaves an event handler is shown in a message
// box (error icon, caption the application title); the command ends there and the program
// runs on.

#include <QApplication>
#include <functional>

class FolivantApplication : public QApplication {
    Q_OBJECT
public:
    FolivantApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs deliver and returns its result; an exception that leaves it is shown to the user
// instead, and the result is then false.
bool DeliverReportingErrors(const std::function<bool()>& deliver);
