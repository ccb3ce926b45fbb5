#pragma once
// Process-wide folders and names of the configurator, computed once before any window exists.
#include <QString>

struct TAppPaths {
    QString ProgramFolder;   // folder of the running executable, ends in "/"
    QString DocumentsFolder; // the user's documents folder, ends in "/"
    QString MakerFolder;     // documents folder + "Quenmark/": default of the open and save dialogs
    QString SettingsFolder;  // per-user configuration folder of Demlor, ends in "/"
    QString SettingsFile;    // SettingsFolder + "demlor.xml"
    QString Version;         // "x.y.z.0", empty when unknown

    // The real locations; the settings folder is created.
    static TAppPaths FromProcess();
    // Same rules with an explicit program folder and configuration root (tests, portable runs).
    static TAppPaths Make(const QString& ProgramFolder, const QString& DocumentsFolder,
                          const QString& ConfigRoot);
};

inline const QString ProductName = QStringLiteral("Demlor");
// Caption of every message box: product name and an (empty) edition text.
QString ApplicationTitle();
// Second part of the window caption.
QString AppCopyright();
