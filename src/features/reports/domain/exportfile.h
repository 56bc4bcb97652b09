#pragma once

#include <QString>

#include <memory>

class QFile;
class QIODevice;

// A report file being written: the bytes go to a private temporary file (mode 0600) beside the
// final name, which is replaced only by commit(). An export that fails or is abandoned leaves the
// earlier file of that name (or none) and removes its temporary file, never a truncated report.
class ExportFile
{
public:
    explicit ExportFile(QString finalPath);
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // Opens the temporary file for writing through device(). Throws std::runtime_error.
    void open();
    QIODevice *device();
    // A fresh temporary path for writers that create the file themselves (ZIP, workbook); the
    // file there is removed unless committed.
    QString reserveTemporaryPath();
    // Writes out what the device still buffers and closes it: for a file read by another writer
    // (a ZIP member) before it is committed, or never. Throws std::runtime_error when the bytes did
    // not all reach the disk.
    void close();
    // Moves the finished temporary file over the final name. Throws std::runtime_error.
    void commit();

    const QString &finalPath() const { return m_finalPath; }

private:
    QString m_finalPath;
    QString m_tempPath;
    std::unique_ptr<QFile> m_file;
    bool m_committed = false;
};

// Writes `bytes` to `finalPath` through an ExportFile.
void writeExportBytes(const QString &finalPath, const QByteArray &bytes);
