#pragma once

// Qt
#include <QString>

// What a parameter window says when the ring image its working copy came from was replaced (a
// ring change, a new or opened project, a read-back) and it reloaded from the new one.
[[nodiscard]] inline QString WorkingCopyReplacedNotice(int ring)
{
    return QStringLiteral(
               "Кольцо или проект сменились: несохраненные изменения отброшены, показано кольцо %1")
        .arg(ring + 1);
}

// What an editor window says when it reloaded from a new ring image and had nothing unsaved.
[[nodiscard]] inline QString RingShownNotice(int ring)
{
    return QStringLiteral("Показано кольцо %1").arg(ring + 1);
}
