#pragma once

#include "shell/studiopagetypes.h"
#include "shell/ui/abstractpage.h"
#include "shell/ui/sigmoraview.h"
#include "studio/htwscommand.h"

#include <QMenu>
#include <QPointer>

// A remote command with a name of its own.
class NamedCommand : public HTWSCommand
{
    Q_OBJECT
public:
    NamedCommand(QString name, QObject* parent) : HTWSCommand(parent), m_name(std::move(name)) {}

public slots:
    QString name() override { return m_name; }
    bool processCommand(Referrer, QJsonObject&, QMap<QString, QString>&) override { return true; }

private:
    QString m_name;
};

// Stands in for the pages of the libraries above the shell: a type, the device and camera use, an
// argument, commands made in load(), and a count of what was done to it.
class FakePage : public AbstractPage
{
    Q_OBJECT
public:
    FakePage(QString type, bool devices, bool camera, QString argument = QString())
        : m_type(std::move(type)), m_devices(devices), m_camera(camera)
    {
        m_argument = std::move(argument);
        ++made;
    }
    ~FakePage() override { ++destroyed; }

    QString titleText;
    bool menuEntries = false;
    int loads = 0;
    int finishes = 0;
    QStringList commandNames;
    static int made;
    static int destroyed;

    // What the record viewer offers: a file loaded into the open page.
    Q_INVOKABLE bool setPath(QString path, bool) { setArgument(path); return true; }

public slots:
    QString pageType() const override { return m_type; }
    QString title() override { return titleText.isNull() ? AbstractPage::title() : titleText; }
    bool usesDevices() override { return m_devices; }
    bool usesCamera() override { return m_camera; }
    void load() override
    {
        ++loads;
        for (const QString& name : std::as_const(commandNames))
            m_commands.append(new NamedCommand(name, this));
    }
    bool populateMenu(QMenu* menu) override
    {
        if (!menuEntries || !menu)
            return false;
        menu->addAction(QStringLiteral("Page entry"));
        return true;
    }
    void internalFinish() override { ++finishes; }
    void setTitleText(const QString& text)
    {
        titleText = text;
        emit titleChanged();
    }

private:
    QString m_type;
    bool m_devices;
    bool m_camera;
};

inline int FakePage::made = 0;
inline int FakePage::destroyed = 0;

// The later pages as the factory would get them: live pages use devices and camera, the camera page
// the camera, the viewers open files.
inline void registerFakePages(QStringList commandNames = {})
{
    SigmoraView::registerPageType(SG_PAGE_RIZERID, [commandNames](const QString&) {
        auto* p = new FakePage(SG_PAGE_RIZERID, true, true);
        p->commandNames = commandNames;
        p->titleText = QStringLiteral("RizeRiD");
        return p;
    });
    SigmoraView::registerPageType(SG_PAGE_MULTIRIZERID, [](const QString&) {
        auto* p = new FakePage(SG_PAGE_MULTIRIZERID, true, true);
        p->titleText = QStringLiteral("Multi RizeRiD");
        return p;
    });
    SigmoraView::registerPageType(SG_PAGE_CAMERA, [](const QString&) {
        auto* p = new FakePage(SG_PAGE_CAMERA, false, true);
        p->titleText = QStringLiteral("Video camera");
        return p;
    });
    SigmoraView::registerPageType(SG_PAGE_VIEWRECORD,
                                  [](const QString& path) { return new FakePage(SG_PAGE_VIEWRECORD, false, false, path); });
    SigmoraView::registerPageType(SG_PAGE_ECG, [](const QString& path) { return new FakePage(SG_PAGE_ECG, false, false, path); });
    SigmoraView::registerPageType(SG_PAGE_RHYTHMIC, [](const QString&) { return new FakePage(SG_PAGE_RHYTHMIC, false, false); });
}
