#pragma once

#include "settings/otsettings.h"

// The stimulus panel's own settings, "VezuVedo.xml" beside the scripts.
class VezuVedoSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString LastScript READ getLastScript WRITE setLastScript RESET resetLastScript NOTIFY changedLastScript)
    Q_CLASSINFO("LastScriptEditable", "true")
    Q_CLASSINFO("LastScriptNotVisible", "true")
    Q_CLASSINFO("LastScriptDefault", "\"\"")

    Q_PROPERTY(QString LastFileFolder READ getLastFileFolder WRITE setLastFileFolder RESET resetLastFileFolder NOTIFY
                   changedLastFileFolder)
    Q_CLASSINFO("LastFileFolderEditable", "true")
    Q_CLASSINFO("LastFileFolderNotVisible", "true")
    Q_CLASSINFO("LastFileFolderDefault", "\"\"")

    Q_PROPERTY(bool StartRecordOnPlay READ getStartRecordOnPlay WRITE setStartRecordOnPlay RESET resetStartRecordOnPlay
                   NOTIFY changedStartRecordOnPlay)
    Q_CLASSINFO("StartRecordOnPlayEditable", "true")
    Q_CLASSINFO("StartRecordOnPlayDefault", "true")

    Q_PROPERTY(int ScreenIndex READ getScreenIndex WRITE setScreenIndex RESET resetScreenIndex NOTIFY changedScreenIndex)
    Q_CLASSINFO("ScreenIndexEditable", "true")
    Q_CLASSINFO("ScreenIndexNotVisible", "true")
    Q_CLASSINFO("ScreenIndexDefault", "true")

public:
    explicit VezuVedoSettings(QString path = QString(), QObject* parent = nullptr);

    QString getLastScript() const { return m_LastScript; }
    QString getLastFileFolder() const { return m_LastFileFolder; }
    bool getStartRecordOnPlay() const { return m_StartRecordOnPlay; }
    int getScreenIndex() const { return m_ScreenIndex; }

    void setLastScript(QString value);
    void setLastFileFolder(QString value);
    void setStartRecordOnPlay(bool value);
    void setScreenIndex(int value);

    void resetLastScript() { setLastScript(QString()); }
    void resetLastFileFolder() { setLastFileFolder(QString()); }
    void resetStartRecordOnPlay() { setStartRecordOnPlay(true); }
    // The second screen: the subject's, when the researcher has one of their own.
    void resetScreenIndex() { setScreenIndex(1); }

    static void retranslate();
    static QString tr_StartRecordOnPlay;

signals:
    void changedLastScript(QString value);
    void changedLastFileFolder(QString value);
    void changedStartRecordOnPlay(bool value);
    void changedScreenIndex(int value);

private:
    QString m_LastScript;
    QString m_LastFileFolder;
    bool m_StartRecordOnPlay = true;
    int m_ScreenIndex = 1;
};
