/*
 * Checks the Russian and English texts at three levels: direct catalogue lookups, captions kept in
 * static members, and the labels and tool tips of real widgets. initTestCase switches the language
 * to Russian before the other slots run, and they depend on that state. The English checks name
 * their language in the call instead of switching, so the slots after them still find Russian.
 */
#include "core/languagecontext.h"
#include "settings/ui/propertylistcontrol.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitem.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedosettings.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedovideoitem.h"

#include <QApplication>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The stimulus texts in the Russian and English catalogues: what the panel and the item editor show.
class TestTranslations : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Includes inherited properties, since propertyCount() covers the base classes up to QObject.
    static QStringList propertyNames(const QMetaObject* meta)
    {
        QStringList names;
        for (int i = 0; i < meta->propertyCount(); ++i)
            names << QString::fromLatin1(meta->property(i).name());
        return names;
    }

private slots:
    void initTestCase()
    {
        // Sends the standard locations to test folders, so that a run does not mix with the user's
        // own files.
        QStandardPaths::setTestModeEnabled(true);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // before any item exists: the items keep their captions from their first construction
        LanguageContext::setLanguage("ru-RU");
        // A failure in initTestCase makes Qt Test skip the other slots, so a switch that did not
        // take effect shows up here and not as a long row of wrong captions.
        QCOMPARE(LanguageContext::currentLanguage(), QStringLiteral("ru-RU"));
    }

    void editorShowsNoRawPropertyName()
    {
        // Takes the class names from the item factory itself, so a class added to that list is
        // covered without a change here.
        for (const QString& className : VezuVedoItem::itemClassNames()) {
            std::unique_ptr<VezuVedoItem> item(VezuVedoItem::create(className));
            const QStringList raw = propertyNames(item->metaObject());
            // Declared after the item, so the editor is destroyed first and never holds a pointer
            // to a deleted item.
            PropertyListControl editor(item.get(), QString(), PropertyListControl::ViewAll);
            int captions = 0;
            for (QLabel* label : editor.findChildren<QLabel*>()) {
                // Labels that are empty or show a picture carry no caption and must not add to the
                // count.
                if (label->text().isEmpty() || !label->pixmap().isNull())
                    continue;
                // A caption that equals one of the property names means that the key was shown
                // untranslated.
                QVERIFY2(!raw.contains(label->text()), qPrintable(className + ": " + label->text()));
                ++captions;
            }
            // Keeps the loop from passing with nothing checked. Two is the least to expect, as
            // even the base item has the captions for Label and Duration.
            QVERIFY2(captions >= 2, qPrintable(className));
            QVERIFY2(VezuVedoItem::displayName(className) != className, qPrintable(className));
        }
    }

    void russianTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("russian");
        // Context and source together form the lookup key and must match the catalogue letter for
        // letter, as in "Move to the beggining" below. When a key is not found, Qt returns the
        // source text itself and the comparison fails.
        QTest::newRow("caption") << "Generic" << "DelayAfter" << "Задержка после";
        QTest::newRow("setting") << "Generic" << "StartRecordOnPlay" << "Запись по началу сценария";
        QTest::newRow("class") << "Generic" << "VezuVedoImageSequence" << "Последовательность изображений";
        QTest::newRow("menu") << "Generic" << "Move to the beggining" << "Поместить в начало";
        QTest::newRow("dialog title") << "Generic" << "VezuVedo" << "СтимПак";
        QTest::newRow("value") << "ObjectFit" << "Cover" << "Перекрыть";
        QTest::newRow("label format") << "FileSequenceLabelFormat" << "NoLabel" << "Без метки";
        QTest::newRow("alignment") << "ShortAlignment" << "AlignTopLeft" << "Сверху слева";
        QTest::newRow("message") << "VezuVedoManagerWidget" << "Script title already taken"
                                 << "Название уже используется";
    }

    void russianTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, russian);
        // The byte arrays behind constData() are temporaries that live until the end of the full
        // expression, so both lookup pointers stay valid during the call.
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), russian);
    }

    void englishCaptions_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::newRow("caption") << "Generic" << "ShowBackgroundOnDelay" << "Background on delay";
        QTest::newRow("video") << "Generic" << "VideoPath" << "Path to video";
        QTest::newRow("setting") << "Generic" << "StartRecordOnPlay" << "Start record on script start";
        QTest::newRow("class") << "Generic" << "VezuVedoItem" << "Empty element";
        QTest::newRow("value") << "FileSequenceLabelFormat" << "MasterLabelWithIndex" << "Item label + file index";
        QTest::newRow("same in English") << "Generic" << "Shuffle" << "Shuffle";
    }

    void englishCaptions()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        // Takes the language as an argument, in contrast to QCoreApplication::translate above,
        // which uses the translators installed in the application.
        QCOMPARE(LanguageContext::translate(context, source, "en-US"), english);
    }

    void panelSpeaksRussian()
    {
        // The path lies inside the temporary folder, so whatever the panel stores under it goes
        // away with the test object.
        VezuVedoManagerWidget panel(dir->path() + "/VezuVedo", nullptr);
        QStringList tips;
        for (QPushButton* button : panel.findChildren<QPushButton*>())
            tips << button->toolTip();
        // Each tip has to be among the collected ones, in any order; buttons with other tool tips
        // do not matter. The literals are UTF-8 bytes, so they are decoded for the search but can
        // serve unchanged as the failure message.
        for (const char* tip : {"Создать сценарий", "Редактирование сценария", "Добавить элемент сценария",
                                "Редактировать элемент сценария", "Передвинуть выше", "Передвинуть ниже",
                                "Удалить элемент сценария", "Запустить сценарий", "Остановить сценарий",
                                "Настройки воспроизведения сценария"})
            QVERIFY2(tips.contains(QString::fromUtf8(tip)), tip);
        QCOMPARE(VezuVedoSettings::tr_StartRecordOnPlay, QStringLiteral("Запись по началу сценария"));
    }

    // The captions that each item class keeps for its keys, filled when its first item is made.
    void itemCaptionsSpeakRussian()
    {
        // These objects are made for the effect of their constructors. The abstract base classes
        // cannot be built themselves, so their captions are filled through these subclasses.
        VezuVedoItemTextOrImage card;
        VezuVedoImageSequence images;
        VezuVedoTextSequence texts;
        VezuVedoVideoItem video;
        // Holds pointers to the static captions, so each text is read in the loop below, after the
        // items above have been made. The two text classes have separate captions for font size,
        // alignment and text colour, which is why those Russian texts appear twice.
        const QList<std::pair<const QString*, const char*>> captions = {
            {&VezuVedoItem::tr_Label, "Метка"},
            {&VezuVedoItem::tr_Duration, "Длительность"},
            {&AbstractVezuVedoVisualItem::tr_DelayAfter, "Задержка после"},
            {&AbstractVezuVedoVisualItem::tr_DelayBefore, "Задержка перед"},
            {&AbstractVezuVedoVisualItem::tr_BackgroundColor, "Цвет фона"},
            {&AbstractVezuVedoVisualItem::tr_ImagePath, "Изображение"},
            {&AbstractVezuVedoVisualItem::tr_ImageFit, "Масштабирование"},
            {&AbstractVezuVedoVisualItem::tr_ShowBackgroundOnDelay, "Фон при задержке"},
            {&AbstractVezuVedoVisualItem::tr_CanUserGoForward, "Кнопка перехода дальше"},
            {&VezuVedoItemTextOrImage::tr_Text, "Текст"},
            {&VezuVedoItemTextOrImage::tr_FontSize, "Размер шрифта"},
            {&VezuVedoItemTextOrImage::tr_Alignment, "Выравнивание"},
            {&VezuVedoItemTextOrImage::tr_TextColor, "Цвет текста"},
            {&AbstractVezuVedoSequenceItem::tr_Shuffle, "Перемешивать"},
            {&AbstractVezuVedoSequenceItem::tr_Repeats, "Повторы"},
            {&VezuVedoImageSequence::tr_SequenceFit, "Масштабирование изображений"},
            {&VezuVedoImageSequence::tr_ItemLabelFormat, "Формат меток"},
            {&VezuVedoTextSequence::tr_Texts, "Тексты"},
            {&VezuVedoTextSequence::tr_FontSize, "Размер шрифта"},
            {&VezuVedoTextSequence::tr_Alignment, "Выравнивание"},
            {&VezuVedoTextSequence::tr_TextColor, "Цвет текста"},
            {&VezuVedoVideoItem::tr_VideoPath, "Путь к видео"},
        };
        for (const auto& [caption, russian] : captions)
            QCOMPARE(*caption, QString::fromUtf8(russian));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
