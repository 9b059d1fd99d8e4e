#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The day plans window.
class TForm3 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm3(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
