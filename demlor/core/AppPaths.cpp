/*
 * Works out the program's folders once from the running process and joins them into strings that
 * each end in a slash. The executable's folder comes from the /proc/self/exe link. The documents
 * folder comes from Qt's standard location, falling back to the home folder. The configuration
 * root comes from XDG_CONFIG_HOME, falling back to ~/.config.
 */
#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Appends a slash only when one is missing, so "a/b" and "a/b/" both give "a/b/".
QString WithSlash(QString Folder) {
    if (!Folder.endsWith('/'))
        Folder += '/';
    return Folder;
}

QString ExecutableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return WithSlash(QFileInfo(exe.symLinkTarget()).absolutePath());
}

QString UserDocuments() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs;
}

QString ConfigHome() {
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + "/.config" : QString::fromLocal8Bit(xdg);
}

} // namespace

TAppPaths TAppPaths::Make(const QString& ProgramFolder, const QString& DocumentsFolder,
                          const QString& ConfigRoot) {
    TAppPaths paths;
    paths.ProgramFolder = WithSlash(ProgramFolder);
    // An empty documents folder falls back to the program folder, so MakerFolder is still a full
    // path.
    paths.DocumentsFolder = DocumentsFolder.isEmpty() ? paths.ProgramFolder : WithSlash(DocumentsFolder);
    paths.MakerFolder = paths.DocumentsFolder + "Quenmark/";
    paths.SettingsFolder = WithSlash(ConfigRoot) + "Quenmark/Demlor/";
    paths.SettingsFile = paths.SettingsFolder + "demlor.xml";
    paths.Version = QStringLiteral(DEMLOR_VERSION);
    QDir().mkpath(paths.SettingsFolder);
    return paths;
}

TAppPaths TAppPaths::FromProcess() {
    return Make(ExecutableFolder(), UserDocuments(), ConfigHome());
}

QString ApplicationTitle() {
    return QStringLiteral("%1 %2").arg(ProductName, QString()).trimmed();
}

QString AppCopyright() {
    return QStringLiteral("\u00A9 Quenmark");
}
