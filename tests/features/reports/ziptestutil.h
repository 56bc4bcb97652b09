/*
 * Reads a ZIP archive back through libzip so tests can check what was written. readZip opens the
 * file read-only, walks the entries by index and fills a ZipEntry with its raw name, stat size,
 * compression method, Unix permission bits and bytes. zipMember scans that list for one name.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

// One entry of a ZIP file as read back.
struct ZipEntry
{
    QString name;
    QByteArray data;
    qint64 size = 0;
    quint32 unixMode = 0;
    quint16 method = 0;
    bool utf8Flag = false;
};

// Every entry of the archive at `path`, in archive order; empty when it does not open.
inline QList<ZipEntry> readZip(const QString &path)
{
    QList<ZipEntry> out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        ZipEntry e;
        e.name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        e.size = qint64(st.size);
        e.method = st.comp_method;
        zip_uint8_t os = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &os, &attr);
        // The upper 16 bits of the external attributes hold the Unix mode; masking with 07777
        // keeps permission, setuid, setgid and sticky bits and drops the file-type bits.
        e.unixMode = (attr >> 16) & 07777;
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        // The buffer takes the stat size before the entry is opened, so an entry that fails to
        // open keeps its size while its bytes go unread.
        e.data.resize(qsizetype(st.size));
        if (f) {
            zip_fread(f, e.data.data(), st.size);
            zip_fclose(f);
        }
        out.append(e);
    }
    zip_close(z);
    return out;
}

inline QByteArray zipMember(const QString &path, const QString &name)
{
    for (const ZipEntry &e : readZip(path))
        if (e.name == name)
            return e.data;
    // A name not in the archive, or an archive that does not open, gives an empty array, just like
    // an empty member.
    return {};
}
