#pragma once

// lib
#include "service/JournalReader.h"
#include "service/ServiceCommands.h"
#include "service/TestMode.h"

// The engines behind the service tabs of the controller window, all on one link and one frame.
struct ControllerService {
    ControllerService(CommandLink& link, ServiceFrame& frame)
        : testMode(link, frame),
          journal(link, frame),
          commands(link, frame)
    {
    }

    void setLink(CommandLink& link)
    {
        testMode.setLink(link);
        journal.setLink(link);
        commands.setLink(link);
    }

    TestMode testMode;
    JournalReader journal;
    ServiceCommands commands;
};
