#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The week plans window.
class TForm4 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm4(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
