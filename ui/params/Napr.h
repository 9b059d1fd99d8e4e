#pragma once

// lib
#include "common/WorkingCopyWindow.h"
#include "params/DirectionRules.h"

// Std
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QStatusBar;
class QWidget;

// The directions window: the directions of the current ring, their lamp outputs and the lower
// signals of the tram signals, edited on a working copy of the current project block.
class TForm13 : public WorkingCopyWindow {
    Q_OBJECT
public:
    explicit TForm13(AppContext& context, QWidget* parent = nullptr);

    // Takes a fresh working copy of the current project block and shows the window.
    void OpenWindow() override;
    // Opens the window on a direction (0-based).
    void ShowDirection(int direction);

    [[nodiscard]] int selectedDirection() const { return m_selected; }
    [[nodiscard]] bool HoldsUnsavedEdits() const override { return isVisible() && m_unsaved; }

private:
    enum class ChooserMode { Add, Change };

    // The controls of one lamp output. The colour of every output 2 is fixed, so its field is
    // shown disabled and never edited.
    struct OutputControls {
        Output output;
        QComboBox* group = nullptr;
        QComboBox* colour = nullptr;
        QCheckBox* controlOff = nullptr;
        QLabel* caption = nullptr;
        bool second = false;
    };

    void BuildControls();
    QFrame* BuildSlotPanel(const char* objectName, const QString& title, QWidget* symbol,
                           std::initializer_list<int> outputs);
    void BuildOutputRow(OutputControls& controls, int groupField, int colourField, int checkBox,
                        bool second);
    void BuildTypeChooser();

    void BitBtn1Click();
    void BitBtn2Click();
    void Button3Click();
    void ListBox2Click(int row);
    void Panel5Click();
    void Panel6Click();
    void Button2Click();
    void Button1Click();
    void OutputGroupChange(const OutputControls& controls, int index);
    void OutputColourChange(const OutputControls& controls, int index);
    void ControlOffClick(const OutputControls& controls, bool checked);

    void WorkingCopyTaken() override;
    void RegionStored() override;
    [[nodiscard]] bool MayHoldUnsavedEdits() const override { return m_unsaved; }
    void BuildGroupChoices();
    void Refresh();
    void ShowOutputs();
    void ShowSlotsOfType(std::uint8_t type);
    void ApplyOutputCheck(const OutputCheck& check);
    void ShowNotice(const QString& text) override;
    [[nodiscard]] OutputOwner owner() const { return {m_selected, m_tramSignal}; }

    int m_selected = 0;
    int m_tramSignal = 1;
    bool m_unsaved = false;
    ChooserMode m_chooserMode = ChooserMode::Add;

    std::array<OutputControls, 8> m_outputs{};
    QListWidget* m_directionList = nullptr;
    QFrame* m_panelRed = nullptr;
    QFrame* m_panelYellow = nullptr;
    QFrame* m_panelGreen = nullptr;
    QFrame* m_panelDown = nullptr;
    QLabel* m_lampRed = nullptr;
    QLabel* m_lampYellow = nullptr;
    QLabel* m_lampGreen = nullptr;
    QLabel* m_waitLabel = nullptr;
    QFrame* m_chooser = nullptr;
    QListWidget* m_typeList = nullptr;
    QStatusBar* m_statusBar = nullptr;
};
