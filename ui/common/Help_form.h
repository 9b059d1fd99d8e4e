#pragma once

// lib
#include "common/EditorWindow.h"

// The about box: what the program is and its version.
class TAboutBox : public EditorWindow {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};
