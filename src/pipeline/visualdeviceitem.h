#pragma once

#include "settings/otsettings.h"

// Where one device stands on a scene picture: the centre of its tile as fractions of the picture's width and
// height, the device's name and a caption. Lives only inside a scene's item list.
class VisualDeviceItem : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double x READ getx WRITE setx RESET resetx NOTIFY changedx)
    Q_CLASSINFO("xEditable", "true")
    Q_CLASSINFO("xDefault", "0")
    Q_CLASSINFO("xMinimum", "-100")
    Q_CLASSINFO("xMaximum", "100")
    Q_CLASSINFO("xStep", "0.01")

    Q_PROPERTY(double y READ gety WRITE sety RESET resety NOTIFY changedy)
    Q_CLASSINFO("yEditable", "true")
    Q_CLASSINFO("yDefault", "0")
    Q_CLASSINFO("yMinimum", "-100")
    Q_CLASSINFO("yMaximum", "100")
    Q_CLASSINFO("yStep", "0.01")

    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")

    Q_PROPERTY(QString Desc READ getDesc WRITE setDesc RESET resetDesc NOTIFY changedDesc)
    Q_CLASSINFO("DescEditable", "true")
    Q_CLASSINFO("DescDefault", "\"\"")

public:
    VisualDeviceItem();

    double getx() const { return m_x; }
    double gety() const { return m_y; }
    QString getTitle() const { return m_Title; }
    QString getDesc() const { return m_Desc; }

    void setx(double value);
    void sety(double value);
    // One move, one notification: that of y, or that of x when only x changed.
    void setxy(double x, double y);
    void setTitle(QString value);
    void setDesc(QString value);

    void resetx() { setx(0); }
    void resety() { sety(0); }
    void resetTitle() { setTitle(QString()); }
    void resetDesc() { setDesc(QString()); }

    // Not placed yet: the scene lines such devices up along the bottom edge.
    bool isPlaced() const { return m_x > 0 || m_y > 0; }

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double step() const { return m_step; }

signals:
    void changedx(double value);
    void changedy(double value);
    void changedTitle(QString value);
    void changedDesc(QString value);

private:
    double clamp(double value) const;

    double m_x = 0;
    double m_y = 0;
    QString m_Title;
    QString m_Desc;
    double m_minimum = -100;
    double m_maximum = 100;
    double m_step = 0.01;
};
