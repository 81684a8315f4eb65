#pragma once

#include <QString>

// How the application names itself to the desktop: the same id names its desktop entry,
// its icon and its AppStream metadata.
namespace AppIdentity {

inline const QString Name = QStringLiteral("Zorvi Video Converter");
inline const QString DesktopId = QStringLiteral("org.zorvi.VideoConverter");
inline const QString ExecutableName = QStringLiteral("zorvi");
// Set by the build from the project's version.
inline const QString Version = QStringLiteral(ZORVI_VERSION);

} // namespace AppIdentity
