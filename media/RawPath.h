#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Paths whose bytes are not valid UTF-8 ("caf\xe9.wav" from an old Latin-1 disk). Qt 6.4
// decodes them to U+FFFD, after which the QString names no file: QFile::encodeName does not
// give the bytes back, QDir and QDirIterator leave such entries out of listings altogether,
// QUrl::toLocalFile and QCoreApplication::arguments() replace the bytes, and QProcess encodes
// its arguments from QString, so ffmpeg cannot be handed the real name either. These helpers
// keep the bytes where a name comes in and give ffmpeg a name it can open.
namespace RawPath {

bool isValidUtf8(const QByteArray &raw);
// What a user is shown: the invalid bytes replaced by U+FFFD.
QString displayName(const QByteArray &raw);
// The bytes of a local file URL's path as the drop carried them (percent-encoded), before
// toLocalFile() replaces what is not UTF-8. Empty for a URL that is not a local file.
QByteArray fromUrl(const QUrl &url);
// The regular files in a folder, as readdir gives their names (full paths), sorted bytewise.
QList<QByteArray> filesIn(const QByteArray &folder);

// Names for ffmpeg. A valid UTF-8 path is given back as it is; any other gets a symbolic link
// with its display name in a private folder that lives as long as this object, so the
// conversion reads the very file the user chose.
class OpenableNames
{
public:
    OpenableNames();
    // Empty when the link could not be made.
    QString openable(const QByteArray &raw);

private:
    QTemporaryDir m_links;
    int m_made = 0;
};

// The names that live as long as the program: the window's entries and the converter's batch
// keep using them until it ends.
OpenableNames &sessionNames();
// A program's arguments from its argv: as the locale decodes them, except that one which is
// not UTF-8 becomes a link with its display name (kept as it came when no link can be made).
QStringList argumentsOf(int argc, const char *const *argv);

} // namespace RawPath
