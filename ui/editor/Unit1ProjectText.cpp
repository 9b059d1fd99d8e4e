// "Файл": the project as readable text, exported and imported.

// lib
#include "common/Dialogs.h"
#include "common/ProposedFileName.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"
#include "model/ProjectFile.h"
#include "model/ProjectTextFile.h"

namespace {

const QString kTextFilter = QStringLiteral("Проект в JSON (*.json)");

} // namespace

void TForm1::ExportTextClick()
{
    // The text of what "Сохранить проект" would write; the project itself is not touched.
    const auto bytes = ProjectBytesAsSaved(m_context.document.store());
    const QString path = m_context.dialogs.saveFileName(
        this, kTextFilter, QStringLiteral("json"),
        ProposedFileName(m_context.document.store(), QStringLiteral(".json")));
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteFileOrExplain(path, ProjectTextOf(bytes, projecttext::Form::Sparse), &error))
        m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"), error,
                                  QMessageBox::Ok);
}

void TForm1::ImportTextClick()
{
    const QString path = m_context.dialogs.openFileName(this, kTextFilter);
    if (path.isEmpty())
        return;
    QString error;
    QStringList staleCrcs;
    const auto file = ImportProjectTextFile(path, {}, &error, &staleCrcs);
    if (!file) {
        m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"), error,
                                  QMessageBox::Ok);
        return;
    }
    auto& store = m_context.document.store();
    m_context.document.RecordEdit(QStringLiteral("Импорт из JSON"),
                                  [&] { store.ReadProjectFileBytes(*file); });
    // The imported project lives only in memory until it is saved: no file name, and the
    // question about unsaved changes will be asked.
    store.setFileName({});
    store.setModified(true);
    m_context.document.announceCurrentRingReplaced();
    RefreshMainWindow();
    SetTitle();
    if (!staleCrcs.isEmpty())
        m_context.dialogs.message(this, QMessageBox::Warning, QStringLiteral("Импорт из JSON"),
                                  QStringLiteral("CRC-32 из текста не совпадает с байтами блока:\n"
                                                 "%1\nПри сохранении проекта и загрузке в ДК "
                                                 "она вычисляется заново.")
                                      .arg(staleCrcs.join(u'\n')),
                                  QMessageBox::Ok);
    CheckTemplatesAfterOpen();
}
