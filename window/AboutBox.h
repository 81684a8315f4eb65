#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProcess;

// Help ▸ About: the program's name and version, and which ffmpeg the windows use with its
// version. The version is asked of ffmpeg in the background; the box shows at once and fills
// it in when ffmpeg answers.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    // transcoder: the program the windows run (empty when none was found); searched says
    // where it was looked for, for the message shown when it is missing.
    AboutBox(const QString &transcoder, const QString &searched, QWidget *parent = nullptr);
    ~AboutBox() override;

    QString transcoderText() const;
    // "5.1.6-0+deb12u1" from the first line of "ffmpeg -version"; empty when not there.
    static QString versionFromBanner(const QByteArray &output);

signals:
    // The line about ffmpeg has its final text.
    void transcoderChecked();

private:
    void showVersion(const QString &version);

    QString m_transcoder;
    QLabel *m_transcoderLabel;
    QProcess *m_process = nullptr;
};
