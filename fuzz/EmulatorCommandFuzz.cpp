// The emulator's command interpreter fed any lines: one per line of the input, on an emulator
// of either command set.

// lib
#include "machine/ControllerModel.h"

// Std
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ControllerModel::Settings settings;
    settings.protocol =
        data[0] & 1 ? ControllerModel::Protocol::Older : ControllerModel::Protocol::RingAware;
    settings.rings = data[0] & 2 ? 1 : 4;
    settings.journalRecords = data[0] >> 2;
    ControllerModel model(settings);
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : text.split('\n'))
        (void)model.Execute(line);
    return 0;
}
