#pragma once

#include "live/ui/pagevezuvedoexg.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QString>
#include <QStringList>

class CoherencyTableView;
class NPushButton;
class QPainter;
class QTimer;

// The live page of several subjects at once, each with devices of their own, with the coherency view of how
// closely the subjects agree.
class PageMultiRizeRiD : public PageVezuVedoExG
{
    Q_OBJECT
public:
    explicit PageMultiRizeRiD(QWidget* parent = nullptr);
    ~PageMultiRizeRiD() override;

    CoherencyTableView* coherencyTable() const { return m_coherencyTable; }
    QTimer* coherencyTimer() const { return m_coherencyTimer; }
    QStringList coherencyNames() const { return m_coherencyNames; }
    QList<QList<double>> meditationAgreement() const { return m_meditation; }
    QList<QList<double>> concentrationAgreement() const { return m_concentration; }
    QString currentBand() const { return m_currentBand; }
    QMap<QString, NPushButton*> bandButtons() const { return m_bandButtons; }
    QString groupFolder() const { return m_groupFolder; }
    void setGroupFolder(const QString& folder);

    // The pen of the link between two device tiles for the current band.
    QPen linkPen(const QString& first, const QString& second) const;
    // Whether a link is drawn at all: both devices have processors and are connected.
    bool linked(const QString& first, const QString& second) const;
    void selectBand(const QString& band);
    // Also the coherency record's.
    void setClock(Clock* clock) override;

    static inline const QColor AlphaColor = QColor(0x33, 0xAA, 0x11, 204);
    static inline const QColor BetaColor = QColor(0xBB, 0x33, 0x11, 204);

public slots:
    QString pageType() const override;
    bool isSingleSubject() override;
    QList<AbstractGridSettings::GridView> viewModes() override;
    void onGridFinish() override;
    void onStopRecord() override;
    void onStartRecord(const QString& folder) override;
    void onPrepareSaveRecord(QString& folder) override;
    void onPreloadSettings() override;
    bool onVisualSetupLoad() override;

    void calcCoherency();

private:
    void updateBands();
    void styleAlpha();
    void applyBandStyles();
    void paintLinks(QPainter& painter);

    QStringList m_coherencyNames;
    QList<QList<double>> m_meditation;
    QList<QList<double>> m_concentration;
    QPen m_noLinkPen;
    QString m_currentBand = QStringLiteral("Alpha");
    const QStringList m_bandNames{QStringLiteral("None"), QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QMap<QString, NPushButton*> m_bandButtons;
    QMap<QString, QString> m_bandShapes;
    QTimer* m_coherencyTimer = nullptr;
    CoherencyTableView* m_coherencyTable = nullptr;
    QString m_groupFolder;
};
