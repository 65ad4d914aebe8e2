#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QFile;
class QIODevice;

// A table of named columns with a number format per column, kept in memory and written as
// ";"-terminated text or as a "[Binary]" file with big-endian rows; rows can also be appended
// one by one to an open file while a recording runs.
class NumericTableCSV : public QObject
{
    Q_OBJECT
public:
    enum CellNumberFormat {
        CellNumberFormat_Double = 0,
        CellNumberFormat_Int8 = 1,
        CellNumberFormat_Int16 = 2,
        CellNumberFormat_Int = 3,
        CellNumberFormat_Int32 = 3,
        CellNumberFormat_Int64 = 4,
        CellNumberFormat_Double_1precision = 5,
        CellNumberFormat_Double_2precision = 6,
        CellNumberFormat_Double_3precision = 7,
        CellNumberFormat_Text = 13
    };
    Q_ENUM(CellNumberFormat)

    explicit NumericTableCSV(QObject* parent = nullptr);
    ~NumericTableCSV() override;

    void setHeaders(QList<QString> names);
    void addHeader(const QString& name, CellNumberFormat format = CellNumberFormat_Double);
    void setCellFormat(int column, CellNumberFormat format);
    void setCellFormat(const QString& name, CellNumberFormat format);
    void setValue(int row, int column, QVariant value);
    void setValue(int row, const QString& column, QVariant value);
    void setColumnValue(int column, QVariant value);
    void setColumnValue(const QString& column, QVariant value);
    void resetValues();

    int headerCount() const;
    int count() const;
    int columnIndex(const QString& name) const;
    QList<QString> headers() const { return m_headers; }
    QMap<int, CellNumberFormat> cellFormats() const { return m_cellFormats; }
    QString currentFilePath() const { return m_filePath; }
    QString separator() const { return m_separator; }

    QVariant valueAt(int column, int row) const;
    QVariant valueAt(const QString& column, int row) const;
    double doubleValueAt(int column, int row) const;
    double doubleValueAt(const QString& column, int row) const;
    QList<QVariant> valuesAt(int column, int first = -1, int last = -1) const;
    QList<QVariant> valuesAt(const QString& column, int first = -1, int last = -1) const;
    QList<double> doubleValuesAt(int column, int first = -1, int last = -1) const;
    QList<double> doubleValuesAt(const QString& column, int first = -1, int last = -1) const;

    bool load(const QString& path);
    // Written to a temporary file and renamed into place, so a failed save leaves the old file.
    bool save(const QString& path, bool text = true);

    bool startContinuousRecord(const QString& path, bool text = true);
    bool writeLastLine();
    bool stopWriting();
    bool isRecording() const { return m_recording; }

    void writeHeaders(QIODevice* file, bool text);
    bool writeDataLine(QIODevice* file, int row, bool text);

    // Binary type name and cell size of a format, as the "[Binary]" head lists them.
    static QString binaryTypeName(CellNumberFormat format);
    static int binaryCellSize(CellNumberFormat format);

private:
    QByteArray textLine(const QList<QVariant>& row) const;
    QByteArray binaryRow(const QList<QVariant>& row) const;
    bool loadBinary(QFile& file);
    bool loadText(QFile& file);

    QList<QString> m_headers;
    QList<QList<QVariant>> m_rows;
    QString m_separator;
    QString m_filePath;
    QMap<int, CellNumberFormat> m_cellFormats;
    QFile* m_recordFile = nullptr;
    bool m_recording = false;
    bool m_lineText = true;
    QList<CellNumberFormat> m_columnFormats;
};
