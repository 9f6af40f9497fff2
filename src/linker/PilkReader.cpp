/*
 * Reads a name database file record by record. Open refuses a bad header before allocating, reads
 * the data part whole, removes the scrambling and attaches any decoder. Next pulls records through
 * ReadStream, from the decoder or straight from data_. Once error_ is set, Next returns false
 * until a later Open.
 */
#include "linker/PilkReader.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"
#include "platform/Platform.h"

namespace Pilk {
namespace {

// Owns an open file for the length of Open.
class OpenFile {
public:
    explicit OpenFile(const char* path) : handle(Platform::OpenForReading(path)) {}
    ~OpenFile()
    {
        if (handle != Platform::InvalidFile)
            Platform::CloseFile(handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const Platform::FileHandle handle;
};

} // namespace

Error PilkReader::Open(const char* path)
{
    // Closing first lets one reader be reused: the earlier buffer and decoder go, and the record
    // count restarts at 0.
    Close();
    const OpenFile file(path);
    if (file.handle == Platform::InvalidFile)
        return error_ = Error::CannotOpen;
    const std::uint64_t fileSize = Platform::FileSize(file.handle);
    unsigned char stored[HeaderSize];
    if (Platform::ReadBytes(file.handle, stored, HeaderSize) != HeaderSize)
        return error_ = Error::ShortHeader;
    if (!DecodeHeader(stored, header_))
        return error_ = Error::BadMagic;
    const Error headerError = CheckHeader(header_, fileSize > HeaderSize ? fileSize - HeaderSize : 0);
    if (headerError != Error::None)
        return error_ = headerError;

    const std::size_t dataSize = static_cast<std::size_t>(header_.DataSize);
    unsigned char* bytes = static_cast<unsigned char*>(Mem_Alloc(dataSize));
    if (bytes == nullptr)
        return error_ = Error::ShortData;
    // The buffer goes into data_ before the read, so the failure paths below release it through
    // Close.
    data_.emplace("", bytes, dataSize);
    if (Platform::ReadBytes(file.handle, bytes, dataSize) != dataSize) {
        Close();
        return error_ = Error::ShortData;
    }
    ScrambleData(bytes, header_);

    // A Compression of 0 or below leaves decoder_ null, and ReadStream then reads data_ directly.
    if (header_.Compression == CompressionLzss)
        decoder_ = xCompressor::AllocLZSS();
    else if (header_.Compression == CompressionHuffman)
        decoder_ = xCompressor::AllocHuffman();
    if (decoder_ != nullptr && !decoder_->Attach(&*data_, 0, 8)) {
        Close();
        return error_ = Error::CorruptStream;
    }
    return error_ = Error::None;
}

bool PilkReader::ReadStream(void* destination, std::size_t n)
{
    const std::size_t got = decoder_ ? decoder_->Read(destination, n) : data_->Read(destination, n);
    if (got == n)
        return true;
    // A short read is CorruptStream when the decoder reports a failure, and otherwise
    // RecordsCutShort, because the stream ended early.
    error_ = decoder_ && decoder_->Failed() ? Error::CorruptStream : Error::RecordsCutShort;
    return false;
}

bool PilkReader::Next(std::uint32_t& key, char (&name)[MaxNameLength + 1], unsigned& length)
{
    if (error_ != Error::None || !data_ || recordsRead_ >= header_.RecordCount)
        return false;
    unsigned char fixed[RecordFixedBytes];
    if (!ReadStream(fixed, RecordFixedBytes))
        return false;
    key = LoadLE32(fixed);
    // The length is one byte, so it is at most 255, and the name with its terminator always fits
    // the 256-byte buffer.
    length = fixed[4];
    if (!ReadStream(name, length))
        return false;
    name[length] = '\0';
    ++recordsRead_;
    return true;
}

void PilkReader::Close()
{
    delete decoder_;
    decoder_ = nullptr;
    if (data_) {
        data_->Clear(true);
        data_.reset();
    }
    // error_ and header_ are left as they are, so LastError still tells why Open or Next stopped.
    recordsRead_ = 0;
}

} // namespace Pilk
