#pragma once

// lib
#include "common/AppContext.h"
#include "common/WindowList.h"
#include "editor/DiagramState.h"

// Qt
#include <QMainWindow>
#include <QMessageBox>

class DirectionPanel;
class EditorWindow;
class PhaseEditPanel;
class TPhaseDiagram;
class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;
class QScrollArea;

// The main window: the selected program of the current ring, ring and program navigation, the
// file commands, and the doors to every other window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(AppContext& context, WindowList& windows);

    [[nodiscard]] DiagramState& diagram() { return m_diagram; }
    [[nodiscard]] TPhaseDiagram* phaseDiagram() const { return m_phaseDiagram; }
    [[nodiscard]] QWidget* clientArea() const;
    [[nodiscard]] static QString ProjectFileFilter();
    // A lasting notice about the link in the status bar, such as a UDP port that is taken.
    void ShowLinkNotice(const QString& text);

public slots:
    void RefreshMainWindow();
    void RefreshPhaseInfo();

public: // commands
    void N12Click(); // "Новый"
    void N16Click(); // "Открыть проект"
    // Opens the file as "Открыть проект" does after its dialog (also a file named at start-up).
    void OpenProjectPath(const QString& path);
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome N17Click(); // "Сохранить проект": always asks for the file
    SaveOutcome SaveClick(); // "Сохранить": into the project's file when it has one
    void ExportTextClick(); // "Экспорт в JSON..."
    void ImportTextClick(); // "Импорт из JSON..."
    void ComboBox2Change(int index);
    void ComboBoxProgsChange(int index);
    // Shows a ring, one of its programs and a phase of it (0-based; phase -1: the first).
    void ShowPlace(int ring, int program, int phase);
    void Button6Click();
    void Button7Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

public: // notifications of the phase diagram
    void DiagramPhaseClick();
    void DiagramBarClick();
    void DiagramDirectionClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBars();
    void BuildClientArea();
    // The client area scrolls over the diagram and the open panels, wherever they were placed.
    void FitClientArea();
    void SetTitle();
    void ShowModified();
    SaveOutcome SaveProjectTo(const QString& path); // an empty path: the dialog was cancelled
    // The floating panels edit one phase of one program of one ring image: once another is
    // shown, their "OK" would write the old values into it, so they close.
    void ClosePanelsOfAnotherProgram();
    // Binds the UDP receive port; a port held by another program is shown in the status bar.
    void CheckTemplatesAfterOpen();
    // The question about unsaved changes, "Проект не сохранен! Сохранить?".
    QMessageBox::StandardButton AskToSave();
    // Before a command replaces the project: with unsaved changes, asks and saves on Yes. True
    // when the command may go on: no changes, No, or Yes and saved.
    bool SaveChangesFirst();
    // Before undo or redo replaces the ring image under open editor windows: when one of them
    // holds unsaved edits, asks whether they may go. True when the step may be taken.
    bool MayDiscardOpenEdits(const QString& command);
    // Asks before exiting while windows hold unsaved edits; true when there are none or the
    // user agrees to lose them.
    bool MayExitDiscardingOpenEdits();
    // Asks `question`, whose %1 names the windows holding unsaved edits, when there are any;
    // true when there are none or the user answers Yes.
    bool MayDropOpenEdits(const QString& question);
    // The titles of the windows that hold unsaved edits, quoted and joined; empty when none.
    [[nodiscard]] QString WindowsHoldingEdits() const;
    // Opens an editor from its tool-bar button: every other editor window is hidden, unless it
    // holds unsaved edits.
    void OpenEditorExclusively(EditorWindow* window);

    AppContext& m_context;
    WindowList& m_windows;
    DiagramState m_diagram;

    QComboBox* m_programList = nullptr;
    QComboBox* m_ringList = nullptr;
    QLabel* m_phaseNumber = nullptr;
    QLabel* m_phaseType = nullptr;
    QLabel* m_cycleLength = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    TPhaseDiagram* m_phaseDiagram = nullptr;
    PhaseEditPanel* m_panelEdit = nullptr;
    DirectionPanel* m_panelNapr = nullptr;
    using PanelsShown = std::pair<std::uint64_t, int>; // ring image generation, program
    PanelsShown m_panelsShown{};
};
