/*
 * Runs every event delivery behind RunHandler; a delivery that an exception cuts short counts as
 * not delivered.
 */
#include "ui/FolivantApplication.h"

#include "ui/CommandBoundary.h"

FolivantApplication::FolivantApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool FolivantApplication::notify(QObject* receiver, QEvent* event) {
    bool delivered = false;
    RunHandler([&] { delivered = QApplication::notify(receiver, event); });
    return delivered;
}
