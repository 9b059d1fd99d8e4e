#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"
#include "controller/ProjectTransfer.h"
#include "service/ServiceFrame.h"

// Std
#include <memory>

class CommandLink;
class ControllerComparison;
class QCheckBox;
class DifferencesWindow;
struct ControllerService;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class SignalWatchPanel;
class QScrollBar;
class QSlider;
class QTabWidget;
class QToolButton;
class StateMonitor;

// The controller window: live state, loading the project into the controller and reading it
// back, and the service tabs.
class TForm10 : public EditorWindow, private TransferFeedback, private ServiceFrame {
    Q_OBJECT
public:
    explicit TForm10(AppContext& context, QWidget* parent = nullptr);
    ~TForm10() override;

    // The link every action of the window talks through: the transport of the context, or a
    // stand-in controller in tests.
    void setCommandLink(CommandLink& link);

    // Stops polling and releases "Следить"; every action that talks to the controller calls it.
    void StopMonitor() override;
    void SetStatusLine(const QString& text) override;

    [[nodiscard]] StateMonitor* monitor() const { return m_monitor.get(); }
    [[nodiscard]] DifferencesWindow* differencesWindow() const { return m_differences; }
    [[nodiscard]] ControllerService& service() const { return *m_service; }
    [[nodiscard]] SignalWatchPanel* signalWatch() const { return m_signalWatch; }

public: // handlers
    void Button3Click();
    void Button2Click();
    void ButtonCompareClick();
    void ButtonOkClick();
    void SpeedButtonWatchClick(bool pressed);
    void TrackBarRingChange(int position);
    void ShowState();
    void ShowOutputs();
    // After "ДК не отвечает" the panels and columns are greyed until the next answer.
    void ShowStateStale(bool stale);
    // The outputs' scroll bar: its range ends where the last output fills the last line of a
    // column, its value is the columns' first line.
    void FitOutputsScroll();
    void ScrollOutputs(int line);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The read-back check box follows the link: always ticked over UDP, the user's choice over
    // the serial port.
    void ShowVerifyChoice();
    // Empties the logs, the progress and the status line before a load or a read-back.
    void StartFreshRun();

private: // transfer feedback
    void AddStatusLine(const QString& line) override;
    void ClearStatusLog() override;
    void AddPacketLine(const QString& line) override;
    void SetProgress(int percent) override;
    void SetStatusText(const QString& text) override;
    void RunningChanged() override;
    void Notify(TransferNotice notice, const QString& caption, const QString& text) override;
    bool AskLoadOneRing(const QString& caption, const QString& text) override;
    bool AskLoadWithWarnings(const QString& caption, const QString& text) override;

private: // service frame
    bool Confirm(const QString& caption, const QString& text) override;

private:
    void BuildWindow();
    QWidget* BuildStateTab();
    QWidget* BuildTransferTab();
    QPlainTextEdit* BuildOutputColumn();
    void CloseSerialPort();

    AppContext& m_context;
    CommandLink* m_link = nullptr;
    std::unique_ptr<StateMonitor> m_monitor;
    std::unique_ptr<ProjectTransfer> m_transfer;
    std::unique_ptr<ControllerComparison> m_comparison;
    DifferencesWindow* m_differences = nullptr;
    std::unique_ptr<ControllerService> m_service;

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_statusLine = nullptr;
    // Tab "Состояние".
    QToolButton* m_watch = nullptr;
    QSlider* m_ringSlider = nullptr;
    QLabel* m_ringPanel = nullptr;
    QLabel* m_statePanel = nullptr;
    QLabel* m_programPanel = nullptr;
    QLabel* m_phasePanel = nullptr;
    QLabel* m_programPhasePanel = nullptr;
    QLabel* m_specProgramPanel = nullptr;
    QLabel* m_sourcePanel = nullptr;
    QPlainTextEdit* m_columns[3] = {};
    QScrollBar* m_outputsScroll = nullptr;
    SignalWatchPanel* m_signalWatch = nullptr;
    // Tab "Загрузка/Выгрузка".
    QPushButton* m_uploadButton = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QCheckBox* m_verifyBox = nullptr;
    bool m_verifyOverSerial = true;
    QLabel* m_transferStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QPlainTextEdit* m_statusLog = nullptr;
    QPlainTextEdit* m_packetLog = nullptr;
};
