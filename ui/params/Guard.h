#pragma once

// lib
#include "common/WorkingCopyWindow.h"
#include "params/SafetyParameters.h"

// Std
#include <array>
#include <optional>
#include <string>

class ParameterGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// The safety window: conflict flags and times between directions, intergreen and
// failure-recovery parameters of the current ring.
class TForm7 : public WorkingCopyWindow {
    Q_OBJECT
public:
    explicit TForm7(AppContext& context, QWidget* parent = nullptr);

    // Takes a fresh working copy of the current project block, shows it and brings it to the front.
    void OpenWindow() override;

    [[nodiscard]] bool HoldsUnsavedEdits() const override;

    // Opens the window on the cell [from][to] (0-based directions) of the conflict flags, or of
    // the conflict times.
    void ShowConflictCell(int from, int to, bool times);

public: // handlers
    void StringGrid1SelectCell(int column,
                               int row); // toggles the flag from direction `row` to `column`
    void CheckBox1Click(bool checked);
    void CheckBox2Click(bool checked);
    void Edit11Change(); // reports a text that is not a whole number as it is typed
    void Edit11Exit(); // an empty text becomes 5
    void Button1Click(); // "Сохранить"
    void Button2Click(); // "Закрыть"

private:
    QWidget* BuildIntergreenTab();
    QWidget* BuildFailureTab();
    QLineEdit* AddTextField(int index, const QString& initialText, QWidget* parent);
    void WorkingCopyTaken() override;
    void RegionStored() override;
    void ShowNotice(const QString& text) override;
    void Reload();
    void StringGrid1DrawCell(int column, int row);
    void StringGrid2DrawCell(int column, int row);
    void Fill(const SafetyFieldEntries& entries);
    [[nodiscard]] SafetyFieldEntries Entries() const;
    void TakeOverTimes(ProjectBlock& block) const;
    void ShowNotAWholeNumber(const QString& text);
    void ShowRefusal(const QString& text);
    // Why "Сохранить" cannot store what the window shows, naming the field; empty when it can.
    [[nodiscard]] std::optional<std::string> Refusal() const;

    QTabWidget* m_pages = nullptr;
    ParameterGrid* m_flags = nullptr;
    ParameterGrid* m_times = nullptr;
    std::array<QLineEdit*, kSafetyTextFields.size()> m_textFields{};
    QComboBox* m_fill = nullptr;
    QCheckBox* m_tramGreenOff = nullptr;
    QCheckBox* m_vpuEnabled = nullptr;
    QLineEdit* m_vpuTime = nullptr;
    QLabel* m_notice = nullptr;
};
