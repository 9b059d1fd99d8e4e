#pragma once

// lib
#include "common/WorkingCopyWindow.h"

// Std
#include <functional>

class QLayout;
class QListWidget;
class QPushButton;
class QStatusBar;
class QToolBar;

// A window that edits one plans region of the current ring on a working copy.
class PlanWindow : public WorkingCopyWindow {
    Q_OBJECT
public:
    PlanWindow(AppContext& context, const QString& objectName, const QString& caption,
               RegionCopy copyRegion, QWidget* parent);

    // Takes a fresh working copy of the current project block, shows it and brings it to the front.
    void OpenWindow() override;

    [[nodiscard]] bool HoldsUnsavedEdits() const override { return isVisible() && m_unsaved; }
    // Writes the window's region of the working copy into `block` while the copy holds edits
    // that are not saved. Returns whether it did.
    bool OverlayUnsavedEdits(ProjectBlock& block) const;

public: // handlers
    virtual void Button1Click() = 0; // "Сохранить"
    void Button2Click(); // "Закрыть": hides the window; the working copy is not written back

signals:
    void ScheduleRequested(); // "Расписание" was pressed
    void EditsChanged(); // the working copy was edited, saved, taken again or dropped

protected:
    // Shows the working copy in the window's controls.
    virtual void ShowWorkingCopy() = 0;

    [[nodiscard]] QStatusBar* statusBar() const { return m_status; }

    // The frame of a plan window: the tool bar on top, `centre` in the middle, "Расписание",
    // "Сохранить" and "Закрыть" below it, the status bar at the bottom.
    void LayOut(QToolBar* bar, QLayout* centre);
    // The list of plans "ListBox1", numbered 1..count; choosing a row calls `chosen` with it.
    QListWidget* PlanList(int count, std::function<void(int row)> chosen);

    // Call after every edit of the working copy.
    void MarkEdited();

    void hideEvent(QHideEvent* event) override;

private:
    void WorkingCopyTaken() override;
    void RegionStored() override;
    void ShowNotice(const QString& text) override;
    [[nodiscard]] bool MayHoldUnsavedEdits() const override { return m_unsaved; }

    bool m_unsaved = false;
    QStatusBar* m_status = nullptr;
};
