#pragma once

class CommandTransport;
class Dialogs;
class ProjectDocument;

// The process-wide objects that the program's entry point creates and hands to every window.
struct AppContext {
    ProjectDocument& document;
    Dialogs& dialogs;
    CommandTransport& transport;
};
