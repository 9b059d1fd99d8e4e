/*
 * Base of the plan editor windows. It owns the status bar, lays out the bottom button row, and
 * tracks whether the working copy holds unsaved edits. A subclass builds its tool bar and centre,
 * hands them to LayOut, calls MarkEdited after each change and implements ShowWorkingCopy.
 * OpenWindow takes a fresh copy; through WorkingCopyTaken this clears the unsaved flag and shows
 * the copy. The flag is also cleared after storing and on a real hide, and each change of it emits
 * EditsChanged.
 */
#include "plans/PlanWindow.h"

// lib
#include "common/HideEvents.h"

// Qt
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

PlanWindow::PlanWindow(AppContext& context, const QString& objectName, const QString& caption,
                       RegionCopy copyRegion, QWidget* parent)
    : WorkingCopyWindow(context, objectName, caption, QStringLiteral("Сохранение: ") + caption,
                        copyRegion, parent)
{
    // Created here so that ShowNotice works before LayOut places the bar at the bottom of the
    // window.
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
}

void PlanWindow::LayOut(QToolBar* bar, QLayout* centre)
{
    auto* buttons = new QHBoxLayout;
    // Connects each button to a member of this window, so subclasses' overrides of Button1Click
    // receive "Сохранить".
    auto addButton = [this, buttons](const char* objectName, const QString& text, auto handler) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(objectName));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    addButton("ButtonSchedule", QStringLiteral("Расписание"), &PlanWindow::ScheduleRequested)
        ->setToolTip(QStringLiteral("Что кольцо выполняет в выбранный день"));
    // The stretch pushes "Сохранить" and "Закрыть" to the right, away from "Расписание".
    buttons->addStretch();
    addButton("Button1", QStringLiteral("Сохранить"), &PlanWindow::Button1Click);
    addButton("Button2", QStringLiteral("Закрыть"), &PlanWindow::Button2Click);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addLayout(centre, 1);
    body->addLayout(buttons);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);
    root->addWidget(bar);
    root->addLayout(body, 1);
    root->addWidget(m_status);
}

void PlanWindow::Button2Click()
{
    hide();
}

void PlanWindow::OpenWindow()
{
    // The copy is taken before showing, and the old status message is dropped, so the window never
    // opens on stale data or text.
    TakeWorkingCopy();
    m_status->clearMessage();
    EditorWindow::OpenWindow();
}

bool PlanWindow::OverlayUnsavedEdits(ProjectBlock& block) const
{
    // The block is left alone unless there are edits and the copy was taken from the ring that is
    // current now. The result tells whether it was overlaid.
    if (!m_unsaved || !CopyBelongsToCurrentRing())
        return false;
    OverlayWorkingCopy(block);
    return true;
}

void PlanWindow::MarkEdited()
{
    m_unsaved = true;
    emit EditsChanged();
}

void PlanWindow::RegionStored()
{
    m_unsaved = false;
    m_status->clearMessage();
    emit EditsChanged();
}

void PlanWindow::hideEvent(QHideEvent* event)
{
    EditorWindow::hideEvent(event);
    // Minimising keeps the edits; closing drops them, since the next opening starts afresh.
    if (!IsRealHide(event) || !m_unsaved)
        return;
    m_unsaved = false;
    emit EditsChanged();
}

void PlanWindow::WorkingCopyTaken()
{
    m_unsaved = false;
    ShowWorkingCopy();
    emit EditsChanged();
}

void PlanWindow::ShowNotice(const QString& text)
{
    m_status->showMessage(text);
}

QListWidget* PlanWindow::PlanList(int count, std::function<void(int row)> chosen)
{
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    for (int n = 1; n <= count; ++n)
        list->addItem(QString::number(n));
    list->setFixedWidth(48);
    // A row of -1, meaning no current row, is not passed on.
    connect(list, &QListWidget::currentRowChanged, this, [chosen = std::move(chosen)](int row) {
        if (row >= 0)
            chosen(row);
    });
    return list;
}
