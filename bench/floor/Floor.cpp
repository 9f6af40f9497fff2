// The least work an export of an archive can do: one read of each entry's stored bytes,
// LZO1X decompression of its chunks into one reused buffer, and one gathered write of a
// 128-byte header plus the levels per output file. It shares no code with the tool, so
// the tool's own overheads cannot hide in it. Entries the tool does not export by default
// (normal maps, unknown formats) are passed over the way the tool passes them over:
// by a look at the stored bytes, without reading or decoding the rest.
//
// With --write-each the pieces go out in one write() each instead. On some kernels a
// writev of many large segments costs far more system time than the same bytes written
// piece by piece, and the floor should not be slower than a plain loop of writes.
//
// With --threads N (N >= 1) it is the least overlapped export: N threads read and decode
// entries a few ahead, each into a buffer of its own from a fixed ring of N + 1, while
// the main thread writes the files piece by piece in index order.
#include <lzo1x.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockHeaderBytes = 128;
constexpr std::size_t ImageBufferBytes = 0xFFFFFF;
constexpr int MaxLevels = 16;

std::uint32_t LE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t LE16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Entry {
    std::uint32_t key;
    std::uint32_t offset;
    std::uint32_t size;
};

struct Archive {
    int fd = -1;
    std::uint32_t dataOffset = 0;
    std::vector<Entry> entries;
};

bool OpenArchive(const char* path, Archive& archive)
{
    archive.fd = open(path, O_RDONLY | O_CLOEXEC);
    unsigned char header[16];
    if (archive.fd < 0 || !ReadAt(archive.fd, header, 16, 0) || LE32(header) != 0x4950414B)
        return false;
    const std::uint32_t sections = LE32(header + 12);
    if (sections == 0 || sections > 64)
        return false;
    std::vector<unsigned char> table(16 * sections);
    if (!ReadAt(archive.fd, table.data(), table.size(), 16))
        return false;
    std::uint32_t indexOffset = 0, indexCount = 0, dataCount = 0;
    for (std::uint32_t s = 0; s < sections; ++s) {
        const unsigned char* record = table.data() + 16 * s;
        if (LE32(record) == 1) {
            indexOffset = LE32(record + 4);
            indexCount = LE32(record + 12);
        } else if (LE32(record) == 2) {
            archive.dataOffset = LE32(record + 4);
            dataCount = LE32(record + 12);
        }
    }
    const std::uint32_t count = indexCount < dataCount ? indexCount : dataCount;
    std::vector<unsigned char> index(16 * std::size_t(count));
    if (!ReadAt(archive.fd, index.data(), index.size(), indexOffset))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        archive.entries.push_back({LE32(&index[16 * i + 4]), LE32(&index[16 * i + 8]), LE32(&index[16 * i + 12])});
    return true;
}

// Format code of the entry if it is an image the tool exports by default, else 0.
int ExportedFormat(const unsigned char* afterFirstHeader)
{
    const unsigned char* p = afterFirstHeader;
    int at = 1;
    if (!(p[1] == 'I' && p[2] == 'W' && p[3] == 'i')) {
        if (!(p[0] == 'I' && p[1] == 'W' && p[2] == 'i'))
            return 0;
        at = 0;
    }
    const int code = p[at + 4];
    return code == 1 || code == 2 || (code >= 11 && code <= 13) ? code : 0;
}

// Decodes the chain; returns the decoded length, or -1 when the chain is damaged.
long DecodeChain(const unsigned char* stored, std::size_t size, unsigned char* image)
{
    std::size_t at = 0, produced = 0;
    while (at + BlockHeaderBytes <= size) {
        const unsigned char* header = stored + at;
        at += BlockHeaderBytes;
        const int chunks = header[3];
        if (chunks > 31)
            return -1;
        std::size_t total = 0;
        for (int c = 0; c < chunks; ++c) {
            const unsigned char* command = header + 4 + 4 * c;
            const std::size_t storedSize = LE16(command);
            if (storedSize > 0x7FFF || at + storedSize > size)
                return -1;
            if (command[3] == 1) {
                lzo_uint out = ImageBufferBytes - produced;
                const int result = lzo1x_decompress_safe(stored + at, storedSize, image + produced, &out, nullptr);
                if (result != LZO_E_OK && result != LZO_E_INPUT_NOT_CONSUMED)
                    return -1;
                produced += out;
            } else if (command[3] == 0) {
                if (storedSize > ImageBufferBytes - produced)
                    return -1;
                std::memcpy(image + produced, stored + at, storedSize);
                produced += storedSize;
            }
            at += storedSize;
            total += storedSize;
        }
        at += (BlockHeaderBytes - total % BlockHeaderBytes) % BlockHeaderBytes;
    }
    return static_cast<long>(produced);
}

std::uint64_t LevelBytes(int code, std::uint32_t w, std::uint32_t h)
{
    if (code == 1 || code == 2)
        return std::uint64_t(w) * h * (code == 1 ? 4 : 3);
    const std::uint64_t across = w < 4 ? 1 : (w + 3) / 4, down = h < 4 ? 1 : (h + 3) / 4;
    return across * down * (code == 11 ? 8 : 16);
}

// The levels (or faces) largest first, taken from the end of the decoded data downward.
int GatherLevels(unsigned char* image, std::size_t decoded, iovec* levels)
{
    const int code = image[4];
    const bool cube = (image[5] & 0x04) != 0;
    const std::uint32_t width = LE16(image + 6), height = LE16(image + 8);
    bool single = true;
    for (int i = 1; i < 8; ++i)
        single = single && LE32(image + 32) == LE32(image + 32 + 4 * i);
    int count = 1;
    if (cube)
        count = 6;
    else if (!single)
        for (std::uint32_t side = (width > height ? width : height) >> 1; side != 0; side >>= 1)
            ++count;
    std::size_t end = decoded;
    std::uint32_t w = width, h = height;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t bytes = LevelBytes(code, w, h);
        if (bytes > end - 64)
            return -1;
        end -= bytes;
        levels[i] = {image + end, static_cast<std::size_t>(bytes)};
        if (!cube) {
            w = (w + 1) / 2;
            h = (h + 1) / 2;
        }
    }
    return count;
}

bool WriteAll(int fd, const iovec* pieces, int count, std::size_t bytes, bool eachOnItsOwn)
{
    if (!eachOnItsOwn)
        return writev(fd, pieces, count) == static_cast<ssize_t>(bytes);
    for (int i = 0; i < count; ++i)
        if (write(fd, pieces[i].iov_base, pieces[i].iov_len) != static_cast<ssize_t>(pieces[i].iov_len))
            return false;
    return true;
}

// One entry's way from the archive to its pieces, and the buffers it travels in.
struct Job {
    std::vector<unsigned char> stored;
    unsigned char* image = nullptr;
    iovec pieces[1 + MaxLevels];
    int levels = -1;          // -1 damaged or unreadable, 0 passed over
    long decoded = 0;
    std::size_t index = 0;
    bool ready = false;
};

void Decode(const Archive& archive, const Entry& e, Job& job)
{
    job.levels = -1;
    if (e.size < BlockHeaderBytes + 16)
        return;
    if (job.stored.size() < e.size)
        job.stored.resize(e.size);
    if (!ReadAt(archive.fd, job.stored.data(), e.size, std::uint64_t(archive.dataOffset) + e.offset))
        return;
    if (ExportedFormat(job.stored.data() + BlockHeaderBytes) == 0) {
        job.levels = 0;
        return;
    }
    job.decoded = DecodeChain(job.stored.data(), e.size, job.image);
    job.levels = job.decoded >= 64 ? GatherLevels(job.image, static_cast<std::size_t>(job.decoded), job.pieces + 1) : -1;
}

struct Totals {
    std::uint64_t decoded = 0, written = 0;
    int files = 0, failed = 0;
};

void Write(const Entry& e, Job& job, const std::string& folder, bool writeEach, Totals& totals)
{
    if (job.levels < 0) {
        ++totals.failed;
        return;
    }
    if (job.levels == 0)
        return;
    unsigned char ddsHeader[BlockHeaderBytes] = {'D', 'D', 'S', ' ', 124};
    std::memcpy(ddsHeader + 12, job.image + 8, 2);
    std::memcpy(ddsHeader + 16, job.image + 6, 2);
    job.pieces[0] = {ddsHeader, sizeof ddsHeader};
    const std::string path = folder + std::to_string(e.key) + ".dds";
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t bytes = 0;
    for (int i = 0; i <= job.levels; ++i)
        bytes += job.pieces[i].iov_len;
    if (out < 0 || !WriteAll(out, job.pieces, job.levels + 1, bytes, writeEach)) {
        ++totals.failed;
    } else {
        ++totals.files;
        totals.decoded += static_cast<std::uint64_t>(job.decoded);
        totals.written += bytes;
    }
    if (out >= 0)
        close(out);
}

// Decoding threads claim entries in order; entry i travels in job i % ring, which it may
// take only once the writer is done with entry i - ring.
void ExportOverlapped(const Archive& archive, std::vector<Job>& jobs, int threads, const std::string& folder,
                      bool writeEach, Totals& totals)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextToClaim = 0, written = 0;
    const std::size_t ring = jobs.size(), count = archive.entries.size();
    auto decodeLoop = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (nextToClaim < count) {
            const std::size_t i = nextToClaim++;
            Job& job = jobs[i % ring];
            changed.wait(lock, [&] { return written + ring > i; });
            lock.unlock();
            Decode(archive, archive.entries[i], job);
            lock.lock();
            job.index = i;
            job.ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(decodeLoop);
    for (std::size_t i = 0; i < count; ++i) {
        Job& job = jobs[i % ring];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return job.ready && job.index == i; });
        }
        Write(archive.entries[i], job, folder, writeEach, totals);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job.ready = false;
            ++written;
        }
        changed.notify_all();
    }
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

int main(int argc, char** argv)
{
    bool writeEach = false;
    int threads = 0;
    bool usage = argc < 3;
    for (int i = 3; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--write-each") == 0)
            writeEach = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else
            usage = true;
    }
    if (usage || threads < 0 || threads > 64) {
        std::fprintf(stderr, "usage: bench-floor ARCHIVE.ipak OUTPUT_FOLDER [--write-each] [--threads N]\n");
        return 2;
    }
    Archive archive;
    if (!OpenArchive(argv[1], archive) || lzo_init() != LZO_E_OK) {
        std::fprintf(stderr, "bench-floor: cannot read %s\n", argv[1]);
        return 1;
    }
    mkdir(argv[2], 0755);
    std::uint32_t largest = 0;
    for (const Entry& e : archive.entries)
        largest = e.size > largest ? e.size : largest;
    std::vector<Job> jobs(threads > 0 ? threads + 1 : 1);
    for (Job& job : jobs) {
        job.stored.reserve(largest + 16);
        job.image = static_cast<unsigned char*>(std::malloc(ImageBufferBytes));
        if (job.image == nullptr) {
            std::fprintf(stderr, "bench-floor: out of memory\n");
            return 1;
        }
    }

    const std::string folder = std::string(argv[2]) + "/";
    Totals totals;
    if (threads == 0) {
        for (const Entry& e : archive.entries) {
            Decode(archive, e, jobs[0]);
            Write(e, jobs[0], folder, writeEach, totals);
        }
    } else {
        ExportOverlapped(archive, jobs, threads, folder, writeEach, totals);
    }
    for (Job& job : jobs)
        std::free(job.image);
    jobs.clear();
    close(archive.fd);
    std::printf("floor: %d files, %llu decoded bytes, %llu written bytes, %d failed\n", totals.files,
                static_cast<unsigned long long>(totals.decoded), static_cast<unsigned long long>(totals.written),
                totals.failed);
    return totals.failed == 0 ? 0 : 1;
}
