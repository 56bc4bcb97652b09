/*
 * Writes export files to a hidden temporary file beside the destination and renames it over the
 * destination on commit. The destructor deletes the temporary file whenever commit did not
 * succeed. Callers either open() and write through device(), or take reserveTemporaryPath() and
 * let another writer create the file; either way commit() comes last. writeExportBytes runs that
 * whole sequence for an in-memory buffer.
 */
#include "features/reports/domain/exportfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
// Messages name only the file, not its folder, for example "Could not create report.csv: "
// followed by the reason.
std::runtime_error fileError(const QString &what, const QString &path, const QString &detail)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, QFileInfo(path).fileName(), detail).toStdString());
}
} // namespace

ExportFile::ExportFile(QString finalPath) : m_finalPath(std::move(finalPath))
{
}

ExportFile::~ExportFile()
{
    if (m_file)
        m_file->close();
    // Only an uncommitted reservation is removed; after a successful rename the temporary path no
    // longer exists.
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

QString ExportFile::reserveTemporaryPath()
{
    if (m_tempPath.isEmpty()) {
        const QFileInfo info(m_finalPath);
        // Reserved once and reused, so open() and later calls agree on one path. It sits in the
        // destination's folder so the rename stays on one filesystem.
        m_tempPath = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                     QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
    }
    return m_tempPath;
}

void ExportFile::open()
{
    const QString path = reserveTemporaryPath();
    m_file = std::make_unique<QFile>(path);
    // NewOnly makes the open fail when that name already exists instead of writing into an
    // existing file.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly))
        throw fileError(QStringLiteral("Could not create"), m_finalPath, m_file->errorString());
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QIODevice *ExportFile::device()
{
    return m_file.get();
}

void ExportFile::close()
{
    if (!m_file || !m_file->isOpen())
        return;
    // The flush result is kept before close so that an error while emptying the buffer still
    // raises.
    const bool flushed = m_file->flush();
    m_file->close();
    if (!flushed || m_file->error() != QFileDevice::NoError)
        throw fileError(QStringLiteral("Could not write"), m_finalPath, m_file->errorString());
}

void ExportFile::commit()
{
    close();
    // Catches a commit whose writer never created the reserved file.
    if (m_tempPath.isEmpty() || !QFileInfo::exists(m_tempPath))
        throw fileError(QStringLiteral("Could not write"), m_finalPath, QStringLiteral("nothing was written"));
    // Reapplied because writers using the reserved path create the file with their own mode.
    QFile::setPermissions(m_tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // rename(2) replaces the old file in one step, so readers see the old report or the new one.
    if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_finalPath).constData()) != 0)
        throw fileError(QStringLiteral("Could not save"), m_finalPath, QString::fromLocal8Bit(std::strerror(errno)));
    // Set only after the rename succeeds; any earlier throw leaves the destructor to delete the
    // temporary file.
    m_committed = true;
}

void writeExportBytes(const QString &finalPath, const QByteArray &bytes)
{
    ExportFile file(finalPath);
    file.open();
    // A short write throws before commit, so the partial temporary file is removed and the earlier
    // destination stays.
    if (file.device()->write(bytes) != bytes.size())
        throw fileError(QStringLiteral("Could not write"), finalPath, file.device()->errorString());
    file.commit();
}
