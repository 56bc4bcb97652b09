/*
 * Packs a folder into a ZIP archive and unpacks one, using libzip. write() walks the folder,
 * copies members that part archives already hold compressed, deflates the rest, and has libzip
 * build "<target>.part". Meanwhile ArchivePacing pushes libzip's temporary file to disk and
 * reports progress; the finished file is made owner-only and renamed onto the target. extract()
 * checks every member's name and the free space before writing anything. Large deflate members are
 * inflated by inflateMember on ISA-L, with a BufferWriter thread; the rest are read through
 * libzip. Every failure is raised as a BackupException.
 */
#include "features/backup/domain/zipfolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "features/backup/data/backupexception.h"
#include "features/backup/data/writeback.h"
#include "features/backup/domain/scratchpaths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString zipError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// zip_open reports only a numeric code, so it is turned into libzip's text through a temporary
// zip_error_t, which is released before returning.
QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The time is stored in whole seconds. The Unix type and permission bits go in the high 16 bits of
// the external attributes: a regular file with mode 0600 gives (0100000 | 0600) << 16 =
// 0x81800000.
void setMetadata(zip_t *archive, zip_int64_t index, const QFileInfo &info, mode_t type)
{
    const QDateTime modified = info.lastModified();
    zip_file_set_mtime(archive, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
    struct stat st;
    // lstat describes a link itself, not its target. When it fails, directories get 0755 and files
    // 0644.
    const mode_t mode = ::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0
                            ? (st.st_mode & 07777)
                            : (type == S_IFDIR ? 0755 : 0644);
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(type | mode) << 16);
}

// The archives whose compressed members write() copies as they are.
struct CompressedParts
{
    std::vector<zip_t *> archives;
    explicit CompressedParts(const QStringList &paths)
    {
        // A constructor that throws never runs its destructor, so the parts already opened are
        // discarded here before the throw.
        for (const QString &path : paths) {
            int errorCode = 0;
            zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode);
            if (!archive) {
                discard();
                throw BackupException(u"Could not read the backup archive: "_s + openError(errorCode));
            }
            archives.push_back(archive);
        }
    }
    CompressedParts(const CompressedParts &) = delete;
    CompressedParts &operator=(const CompressedParts &) = delete;
    // Only once the archive that reads from them is closed or discarded.
    ~CompressedParts() { discard(); }
    // The vector is cleared, so a later call, such as the destructor's, does nothing.
    void discard()
    {
        for (zip_t *archive : archives)
            zip_discard(archive);
        archives.clear();
    }
    // The part holding the member and its index there; none when no part holds it.
    std::optional<std::pair<zip_t *, zip_uint64_t>> find(const QByteArray &name) const
    {
        // The first part that holds the exact UTF-8 name wins.
        for (zip_t *archive : archives) {
            const zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            if (index >= 0)
                return std::make_pair(archive, zip_uint64_t(index));
        }
        return std::nullopt;
    }
};

// Adds one file: taken compressed from a part when one holds it, else compressed at level 6.
zip_int64_t addFile(zip_t *archive, const CompressedParts &parts, const QFileInfo &info, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    const auto inPart = parts.find(utf8);
    // With ZIP_FL_COMPRESSED the member's deflated bytes are copied without being inflated and
    // deflated again. Sources are read during zip_close, which is why the parts must stay open
    // until then.
    zip_source_t *source =
        inPart ? zip_source_zip(archive, inPart->first, inPart->second, ZIP_FL_COMPRESSED, 0, -1)
               : zip_source_file(archive, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
    if (!source)
        throw BackupException(u"Could not read "_s + name + u": "_s + zipError(archive));
    // ZIP_FL_OVERWRITE lets a later entry with the same name replace an earlier one instead of
    // failing.
    const zip_int64_t index = zip_file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // libzip takes the source only when the add succeeds; otherwise it is freed here.
        zip_source_free(source);
        throw BackupException(u"Could not add "_s + name + u" to the backup: "_s + zipError(archive));
    }
    // Copied members keep their original method; only files read from disk are set to deflate.
    if (!inPart)
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    return index;
}

// libzip writes an archive into "<name>.XXXXXX" beside it and renames that into place when
// complete; this follows that file as it grows, so its pages go to the disk as they are written.
struct ArchivePacing
{
    QString name;
    std::function<void(double)> progress;
    std::unique_ptr<WriteBack> writeBack;
    double reported = 0;

    void advance()
    {
        if (!writeBack) {
            const QFileInfo info(name);
            const QStringList pending =
                QDir(info.absolutePath()).entryList({info.fileName() + u".??????"_s}, QDir::Files | QDir::Hidden);
            if (pending.size() != 1)
                return;
            writeBack = std::make_unique<WriteBack>(QDir(info.absolutePath()).filePath(pending.first()));
            ScratchPaths::reached(ScratchPaths::Stage::archiveWriting);
        }
        // Every call hands the WriteBack the file's current size.
        writeBack->advance(writeBack->size());
    }
};

// The index in the archive, the absolute destination, and the uncompressed size and CRC-32 that
// the archive declares.
struct Member
{
    zip_uint64_t index;
    QString path;
    zip_uint64_t size;
    zip_uint32_t crc;
    // Inflated here, not through libzip.
    bool inflateHere;
};

// Deflate members without encryption from this size on are inflated here; smaller ones (the
// manifest, the settings, pictures) would gain less than a writer thread and its buffers cost.
constexpr zip_uint64_t kInflateHereFrom = zip_uint64_t(1) << 20;

// Uses libzip's own wording for the error code, so both inflate paths report the same text.
[[noreturn]] void damaged(int zipErrorCode)
{
    throw BackupException(u"The backup archive is damaged: "_s + openError(zipErrorCode));
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes the buffers that the inflater fills on a thread of its own, so inflating never waits
// for the page cache to take the bytes: a few buffers go round between the two threads.
class BufferWriter
{
public:
    // Four buffers of 4 MiB each, so up to 16 MiB of inflated output can be waiting to be written.
    static constexpr qsizetype kBufferSize = qsizetype(4) << 20;

    explicit BufferWriter(int fd) : m_fd(fd)
    {
        for (auto &buffer : m_storage) {
            buffer.reset(new uint8_t[kBufferSize]);
            m_free.push_back(buffer.get());
        }
        // Every buffer is already in m_free before the thread starts.
        m_thread = std::thread([this] { run(); });
    }
    BufferWriter(const BufferWriter &) = delete;
    BufferWriter &operator=(const BufferWriter &) = delete;
    // A writer left without finish() (the member is refused) drops what it has not written yet.
    ~BufferWriter()
    {
        // joinable() is false once finish() has joined. Setting m_abandoned makes run() return
        // without writing what is still queued.
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_closing = true;
                m_abandoned = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
    }

    // A free buffer of kBufferSize bytes; none once a write has failed.
    uint8_t *take()
    {
        std::unique_lock lock(m_mutex);
        // Blocks until the writer thread gives a buffer back or records an error. After an error
        // the caller gets nullptr and stops.
        m_changed.wait(lock, [this] { return !m_free.empty() || m_error; });
        if (m_error)
            return nullptr;
        uint8_t *buffer = m_free.front();
        m_free.pop_front();
        return buffer;
    }
    void write(uint8_t *buffer, qsizetype length)
    {
        {
            const std::lock_guard lock(m_mutex);
            // The buffer belongs to the writer thread until run() puts it back into m_free. The
            // length may be shorter than kBufferSize.
            m_queued.emplace_back(buffer, length);
        }
        m_changed.notify_all();
    }
    // Waits until every buffer handed over is written: the error number of a failed write, else 0.
    int finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            // Unlike the destructor, this leaves m_abandoned false, so run() writes the whole
            // queue before it returns. m_error is read after the join, when no other thread
            // touches it.
            m_closing = true;
        }
        m_changed.notify_all();
        m_thread.join();
        return m_error;
    }
    int error()
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    void run()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queued.empty() || m_closing; });
            // Returns only when the queue is empty after a close, or at once when abandoned.
            if (m_queued.empty() || m_abandoned)
                return;
            const auto [buffer, length] = m_queued.front();
            m_queued.pop_front();
            // After the first error, the rest of the queue is recycled without being written, and
            // only that first error is kept.
            const bool failed = m_error != 0;
            // The lock is released during the write, so the inflater can take and queue buffers
            // meanwhile.
            lock.unlock();
            const int error = failed ? 0 : writeAll(buffer, length);
            lock.lock();
            if (error && !m_error)
                m_error = error;
            m_free.push_back(buffer);
            lock.unlock();
            m_changed.notify_all();
        }
    }
    int writeAll(const uint8_t *p, qsizetype length)
    {
        for (const uint8_t *end = p + length; p < end;) {
            // Short writes keep looping and EINTR retries. A write that returns 0 is treated as
            // ENOSPC.
            const ssize_t n = ::write(m_fd, p, size_t(end - p));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : ENOSPC;
            p += n;
        }
        return 0;
    }

    int m_fd;
    // Owns the buffers. m_free and m_queued hold raw pointers into it, and each buffer is free,
    // queued, being filled or being written.
    std::array<std::unique_ptr<uint8_t[]>, 4> m_storage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<uint8_t *> m_free;
    std::deque<std::pair<uint8_t *, qsizetype>> m_queued;
    bool m_closing = false;
    bool m_abandoned = false;
    int m_error = 0;
    std::thread m_thread;
};

// Inflates a deflate member with ISA-L, which inflates about twice as fast as the zlib that
// libzip uses: the shop's database is most of a restore's time. libzip hands over the member's
// raw stream, and so checks neither its length nor its CRC-32: both are checked here, with the
// same sentences as libzip's own read, and no byte past the declared length is written.
void inflateMember(zip_t *archive, const Member &m)
{
    // O_TRUNC overwrites a file already there; the mode 0666 is then narrowed by the umask.
    const int fd = ::open(QFile::encodeName(m.path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw BackupException(u"Could not write "_s + m.path + u": "_s + systemError(errno));
    struct Closer
    {
        int fd;
        zip_file_t *in = nullptr;
        ~Closer()
        {
            if (in)
                zip_fclose(in);
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    // ZIP_FL_COMPRESSED hands over the raw deflate stream, so libzip neither inflates it nor
    // checks it.
    closer.in = zip_fopen_index(archive, m.index, ZIP_FL_COMPRESSED);
    if (!closer.in)
        throw BackupException(u"The backup archive is damaged: "_s + zipError(archive));

    constexpr qsizetype kIn = qsizetype(1) << 20;
    std::unique_ptr<uint8_t[]> input(new uint8_t[kIn]);
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    // Raw deflate, and the gzip CRC-32 (the ZIP one) of what comes out.
    state->crc_flag = ISAL_GZIP_NO_HDR;
    // Declared after closer, so it is destroyed first: on an exception the writer thread is joined
    // before the descriptor is closed.
    BufferWriter writer(fd);
    const auto writeFailed = [&](int error) {
        return BackupException(u"Could not write "_s + m.path + u": "_s + systemError(error));
    };
    zip_uint64_t done = 0;
    bool inputEnded = false;
    // Each pass of the outer loop fills one output buffer.
    while (state->block_state != ISAL_BLOCK_FINISH) {
        uint8_t *output = writer.take();
        if (!output)
            throw writeFailed(writer.error());
        state->next_out = output;
        state->avail_out = uint32_t(BufferWriter::kBufferSize);
        // Fills the buffer, or ends with the stream.
        for (;;) {
            // More input is read only once the last chunk is used up; a zip_fread of 0 bytes marks
            // the end.
            if (state->avail_in == 0 && !inputEnded) {
                const zip_int64_t n = zip_fread(closer.in, input.get(), zip_uint64_t(kIn));
                if (n < 0)
                    throw BackupException(u"The backup archive is damaged: "_s +
                                          QString::fromUtf8(zip_file_strerror(closer.in)));
                inputEnded = n == 0;
                state->next_in = input.get();
                state->avail_in = uint32_t(n);
            }
            const uint32_t room = state->avail_out;
            // Any result other than ISAL_DECOMP_OK is taken as damaged compressed data.
            if (isal_inflate(state.get()) != ISAL_DECOMP_OK)
                damaged(ZIP_ER_COMPRESSED_DATA);
            if (state->block_state == ISAL_BLOCK_FINISH || state->avail_out == 0)
                break;
            // The stream ended without its last block.
            if (inputEnded && state->avail_in == 0 && state->avail_out == room)
                damaged(ZIP_ER_COMPRESSED_DATA);
        }
        // For example, with 1,048,576 bytes of room left, produced is 4,194,304 - 1,048,576 =
        // 3,145,728.
        const qsizetype produced = BufferWriter::kBufferSize - qsizetype(state->avail_out);
        done += zip_uint64_t(produced);
        if (done > m.size)
            throw BackupException(u"The backup archive is damaged: a member is larger than declared."_s);
        writer.write(output, produced);
    }
    // The length and CRC checks come after this, so every queued buffer has been written or has
    // failed first.
    if (const int error = writer.finish())
        throw writeFailed(error);
    if (done != m.size)
        throw BackupException(u"The backup archive is damaged: a member is shorter than declared."_s);
    if (state->crc != m.crc)
        damaged(ZIP_ER_CRC);
    // close() can report a write failure that appeared late. std::exchange stops the Closer from
    // closing the descriptor a second time.
    if (::close(std::exchange(closer.fd, -1)) != 0)
        throw writeFailed(errno);
}

} // namespace

namespace ZipFolder {

void write(const QString &folder, const QString &target, const std::function<void(double)> &progress,
           const QStringList &leaveOut, const QStringList &compressedParts)
{
    // The parts are opened first, so a missing part fails before any file is created.
    const CompressedParts parts(compressedParts);
    const QString partial = ScratchPaths::unfinished(target);
    // Removing any earlier .part first makes sure ZIP_TRUNCATE starts from nothing.
    QFile::remove(partial);
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive)
        throw BackupException(u"Could not create the backup archive: "_s + openError(errorCode));

    const QDir root(folder);
    // Hidden entries are included. Member names are paths relative to the folder, with '/' between
    // levels.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    try {
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Links are neither stored nor followed.
            if (info.isSymLink())
                continue;
            const QString name = root.relativeFilePath(info.absoluteFilePath());
            if (info.isDir()) {
                // Directories get a trailing '/' and are added even when leaveOut names them;
                // leaveOut applies only to files.
                const zip_int64_t index =
                    zip_dir_add(archive, QByteArray(name.toUtf8() + '/').constData(), ZIP_FL_ENC_UTF_8);
                if (index < 0)
                    throw BackupException(u"Could not add "_s + name + u" to the backup: "_s + zipError(archive));
                setMetadata(archive, index, info, S_IFDIR);
                continue;
            }
            // leaveOut is matched against the whole relative path, such as "sub/file".
            if (leaveOut.contains(name))
                continue;
            setMetadata(archive, addFile(archive, parts, info, name), info, S_IFREG);
        }
    } catch (...) {
        // No archive is written, and any earlier .part file was already removed at the start.
        zip_discard(archive);
        QFile::remove(partial);
        throw;
    }

    // Lives on the stack until zip_close returns, and the callback receives it as its state
    // pointer.
    ArchivePacing pacing{partial, progress, nullptr, 0};
    // A precision of 0.001 calls back about every 0.1%. For example, with 0.012 reported last, a
    // done of 0.023 differs by 0.011 >= 0.01 and is passed on.
    zip_register_progress_callback_with_state(
        archive, 0.001,
        [](zip_t *, double done, void *state) {
            auto *pacing = static_cast<ArchivePacing *>(state);
            pacing->advance();
            // The caller hears of each whole percent; the pacing looks in ten times as often.
            if (pacing->progress && (done >= 1.0 || done - pacing->reported >= 0.01)) {
                pacing->reported = done;
                pacing->progress(done);
            }
        },
        nullptr, &pacing);
    // The members are actually read and written here, inside zip_close.
    if (zip_close(archive) != 0) {
        const QString error = zipError(archive);
        zip_discard(archive);
        QFile::remove(partial);
        throw BackupException(u"Could not write the backup archive: "_s + error);
    }
    // Called after zip_close has returned, so the writing has finished.
    if (pacing.writeBack)
        pacing.writeBack->finish();
    // The archive holds every customer and sale: readable by the user alone, like the database.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw BackupException(u"Could not save the backup archive to "_s + target);
    }
}

void extract(const QString &zipPath, const QString &rootPath, const std::function<void(double)> &progress,
             const QStringList &leaveOut)
{
    int errorCode = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening it.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!archive)
        throw BackupException(u"The backup archive cannot be read: "_s + openError(errorCode));
    // The archive is opened read-only, so discarding it is enough on every exit.
    struct Closer
    {
        zip_t *a;
        ~Closer() { zip_discard(a); }
    } closer{archive};

    const QString root = QDir(rootPath).absolutePath();
    QDir().mkpath(root);
    const zip_int64_t count = zip_get_num_entries(archive, 0);

    // The first pass only collects and checks members, so no file is written before the names and
    // the free space have passed.
    QList<Member> members;
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw BackupException(u"The backup archive is damaged: "_s + zipError(archive));
        const QString name = QString::fromUtf8(st.name);
        // Directory entries are skipped; the folders are made as each file needs them.
        if (name.endsWith(u'/') || leaveOut.contains(name))
            continue;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && S_ISLNK(mode_t(attributes >> 16)))
            continue; // links are never created
        // Skips absolute names and names with a drive letter, such as "C:x".
        if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name.at(1) == u':'))
            continue;
        // cleanPath resolves "..". With root "/d/r", the name "../etc" becomes "/d/etc", which
        // fails the prefix test and is skipped; so does a name that resolves to the root itself.
        const QString path = QDir::cleanPath(root + u'/' + name);
        if (!path.startsWith(root + u'/'))
            continue;
        // Every field used must be present, and the member must be at least 1 MiB.
        const bool inflateHere = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                                 (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE &&
                                 (st.valid & ZIP_STAT_CRC) && (st.valid & ZIP_STAT_SIZE) && st.size >= kInflateHereFrom;
        members << Member{zip_uint64_t(i), path, st.size, st.crc, inflateHere};
        total += st.size;
    }
    // When the storage information cannot be read, the space check is skipped.
    const QStorageInfo storage(root);
    if (storage.isValid() && qint64(total) > storage.bytesAvailable())
        throw BackupException(u"Not enough free disk space to restore this backup."_s);

    zip_uint64_t written = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (const Member &m : members) {
        QDir().mkpath(QFileInfo(m.path).absolutePath());
        if (m.inflateHere) {
            inflateMember(archive, m);
            // Progress counts declared uncompressed bytes over the total of all kept members.
            written += m.size;
            if (progress && total > 0)
                progress(double(written) / double(total));
            continue;
        }
        QFile out(m.path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw BackupException(u"Could not write "_s + m.path + u": "_s + out.errorString());
        // Flags 0 make libzip inflate the member itself.
        zip_file_t *in = zip_fopen_index(archive, m.index, 0);
        if (!in)
            throw BackupException(u"The backup archive is damaged: "_s + zipError(archive));
        zip_uint64_t done = 0;
        for (;;) {
            // The member is read in 64 KiB chunks.
            const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                const QString error = QString::fromUtf8(zip_file_strerror(in));
                zip_fclose(in);
                throw BackupException(u"The backup archive is damaged: "_s + error);
            }
            if (n == 0)
                break;
            done += zip_uint64_t(n);
            if (done > m.size) {
                zip_fclose(in);
                throw BackupException(u"The backup archive is damaged: a member is larger than declared."_s);
            }
            if (out.write(buffer.constData(), n) != n) {
                zip_fclose(in);
                throw BackupException(u"Could not write "_s + m.path + u": "_s + out.errorString());
            }
        }
        // zip_fclose can report an error that only shows up once the read is finished.
        if (zip_fclose(in) != 0)
            throw BackupException(u"The backup archive is damaged: "_s + zipError(archive));
        // The member's last bytes wait in the buffer; a file short of them must not be swapped in.
        if (!out.flush())
            throw BackupException(u"Could not write "_s + m.path + u": "_s + out.errorString());
        // Written bytes are counted once the flush has succeeded, so progress never counts a file
        // that failed.
        if (done != m.size)
            throw BackupException(u"The backup archive is damaged: a member is shorter than declared."_s);
        written += done;
        if (progress && total > 0)
            progress(double(written) / double(total));
    }
}

} // namespace ZipFolder
