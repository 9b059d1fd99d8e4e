// The link settings record of any content, as "config.str" may hold it: applied to the
// transport, with the serial device and the controller's address derived from it.

// lib
#include "controller/CommandTransport.h"
#include "controller/Communic.h"
#include "controller/SerialDevice.h"

// Std
#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input as the address text the settings window or a command line may give.
    (void)ParseDecimalAddress(std::string_view(reinterpret_cast<const char*>(data), size));

    // A file shorter than the record is not loaded: the defaults apply.
    CommandTransport transport(0, QString());
    const bool loaded = size >= transport.settings().bytes.size();
    if (loaded)
        std::copy_n(data, transport.settings().bytes.size(), transport.settings().bytes.begin());
    transport.ApplyLinkSettings(loaded);
    (void)SerialDevice(transport.serialPortName());
    (void)transport.settings().addressText();
    (void)transport.settings().timeout();
    transport.RestoreUdpDestination();
    return 0;
}
