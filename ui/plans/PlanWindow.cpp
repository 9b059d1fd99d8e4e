#include "plans/PlanWindow.h"

// lib
#include "common/HideEvents.h"
#include "model/ProjectDocument.h"
#include "params/WorkingCopyNotice.h"

// Qt
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

PlanWindow::PlanWindow(AppContext& context, const QString& objectName, const QString& caption,
                       RegionCopy copyRegion, QWidget* parent)
    : EditorWindow(objectName, caption, parent),
      m_context(context),
      m_copyRegion(copyRegion)
{
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    connect(&m_context.document, &ProjectDocument::currentRingReplaced, this,
            &PlanWindow::CurrentRingReplaced);
}

void PlanWindow::LayOut(QToolBar* bar, QLayout* centre)
{
    auto* buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const char* objectName, const QString& text, auto handler) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(objectName));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    addButton("ButtonSchedule", QStringLiteral("Расписание"), &PlanWindow::ScheduleRequested)
        ->setToolTip(QStringLiteral("Что кольцо выполняет в выбранный день"));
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
    TakeWorkingCopy();
    m_status->clearMessage();
    EditorWindow::OpenWindow();
}

bool PlanWindow::OverlayUnsavedEdits(ProjectBlock& block) const
{
    if (!m_unsaved || !m_copy.BelongsTo(m_context.document.store()))
        return false;
    m_copyRegion(m_copy.block(), block);
    return true;
}

void PlanWindow::MarkEdited()
{
    m_unsaved = true;
    emit EditsChanged();
}

bool PlanWindow::CopyStillCurrent()
{
    const auto& store = m_context.document.store();
    if (m_copy.BelongsTo(store))
        return true;
    // Never write a copy of one ring image into another.
    TakeWorkingCopy();
    m_status->showMessage(WorkingCopyReplacedNotice(store.currentRing()));
    return false;
}

void PlanWindow::StoreRegion()
{
    auto& store = m_context.document.store();
    m_context.document.RecordEdit(QStringLiteral("Сохранение: %1").arg(windowTitle()),
                                  [&] { m_copyRegion(m_copy.block(), store.current().project); });
    m_unsaved = false;
    m_status->clearMessage();
    m_context.document.announceEdited();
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

void PlanWindow::TakeWorkingCopy()
{
    m_copy.Take(m_context.document.store());
    m_unsaved = false;
    ShowWorkingCopy();
    emit EditsChanged();
}

void PlanWindow::CurrentRingReplaced()
{
    if (!isVisible())
        return;
    const bool dropped = m_unsaved;
    TakeWorkingCopy();
    const int ring = m_context.document.store().currentRing();
    m_status->showMessage(dropped ? WorkingCopyReplacedNotice(ring) : RingShownNotice(ring));
}

QListWidget* PlanWindow::PlanList(int count, std::function<void(int row)> chosen)
{
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    for (int n = 1; n <= count; ++n)
        list->addItem(QString::number(n));
    list->setFixedWidth(48);
    connect(list, &QListWidget::currentRowChanged, this, [chosen = std::move(chosen)](int row) {
        if (row >= 0)
            chosen(row);
    });
    return list;
}
