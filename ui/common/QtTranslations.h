#pragma once

class QCoreApplication;

// Makes Qt's own texts (standard buttons, file dialogs) Russian like the rest of the program,
// whatever the system's language. Returns false when Qt's Russian catalogue is not installed;
// the program then shows those texts in English and goes on.
bool InstallRussianQtTexts(QCoreApplication& application);
