// The application object that the targets which use Qt's event loop, sockets or timers need,
// created once before the first input.

// Qt
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
