#pragma once

// lib
#include "common/WorkingCopyWindow.h"

class ParameterGrid;
class QStatusBar;

// The phase templates window: which directions are green in each of the 32 templates of the
// current ring.
class TForm8 : public WorkingCopyWindow {
    Q_OBJECT
public:
    explicit TForm8(AppContext& context, QWidget* parent = nullptr);

    // Takes a fresh working copy of the current project block, shows it and brings it to the front.
    void OpenWindow() override;

    [[nodiscard]] bool HoldsUnsavedEdits() const override;

    // Opens the window on a direction's cell of a template (0-based).
    void ShowTemplateCell(int templateIndex, int direction);

public: // handlers
    void StringGrid1SelectCell(int column, int row); // toggles direction `row` in template `column`
    void Button2Click(); // "Сохранить"
    void Button1Click(); // "Закрыть"

private:
    void WorkingCopyTaken() override;
    void RegionStored() override;
    void ShowNotice(const QString& text) override;
    // A saved edit of the project: the copy takes what the ring holds outside the templates.
    void FollowSavedProject();
    void Reload();
    void StringGrid1DrawCell(int column, int row);

    ParameterGrid* m_grid = nullptr;
    QStatusBar* m_status = nullptr;
};
