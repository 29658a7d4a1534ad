// Start-up over arbitrary database files. The input is a list of chunks, each
//   kind (1 byte), operation (1 byte), length (2 bytes, little-endian), data,
// where kind 0 is the players file, 1 the index, 2..12 the figure files and 13 an
// injected file fault. Operations give a file raw bytes, a well-formed file with bytes
// changed, a well-formed file cut or lengthened, or a directory in the file's place.
// Start-up must not crash, must leave every existing players or figure file as it was
// (an empty PIC12.KDB excepted, which gets the default figure), must leave no half-made
// file behind (a failed making leaves what was there before, or nothing), and on success
// must hold lists that name each record once in IQ order (an index it could not store
// is only said: IndexNotStored).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/blocks.h"
#include "db/database.h"
#include "db/figures.h"
#include "db/journal.h"
#include "db/players.h"
#include "platform/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Op { Raw, Patched, Resized, Directory, WellFormed, Absent };

struct FileSpec {
  Op op = Op::Absent;
  Bytes data;
};

struct Fault {
  bool set = false;
  FileCall call = FileCall::Open;
  int nth = 1;
  FileFault fault = FileFault::Fail;
};

std::string mainDir, scratchDir;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Name(int kind) {
  if (kind == 0) return PlayersFileName;
  if (kind == 1) return IndexFileName;
  return FigureFileName(uint8_t(kind));
}

// Every name a start-up may leave: the files, their temporary names, the journal. Nothing
// of one run may reach the next (a journal left behind would be replayed there).
void Clear(const std::string& dir) {
  std::vector<std::string> names = DatabaseFileNames();
  names.push_back(JournalFileName);
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
    for (int i = 0; i < TemporaryNames; ++i) {
      ::unlink(TemporaryName(path, i).c_str());
      ::rmdir(TemporaryName(path, i).c_str());
    }
  }
}

void Write(const std::string& path, const Bytes& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0);
  Check(::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
  ::close(fd);
}

// The file's bytes, and whether it is there as a plain file.
bool Read(const std::string& path, Bytes& bytes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDONLY);
  Check(fd >= 0);
  bytes.resize(size_t(st.st_size));
  Check(::read(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
  ::close(fd);
  return true;
}

Bytes Header() { return Bytes(DbHeader, DbHeader + 30); }

// A figure file of up to 255 records; the data's first bytes give the count and IQs.
Bytes WellFormedFigures(int n, const Bytes& data) {
  int count = data.empty() ? 1 : data[0];
  Bytes bytes = Header();
  bytes.resize(32 + sizeof(FigureRecord) * size_t(count), 0);
  bytes[30] = uint8_t(count);
  for (int r = 0; r < count; ++r) {
    FigureRecord record{};
    record.pieceCount = uint8_t(n);
    record.iq = data.size() > 1 ? uint16_t(data[1 + size_t(r) % (data.size() - 1)] * 2) : 100;
    std::memcpy(&bytes[32 + sizeof record * size_t(r)], &record, sizeof record);
  }
  return bytes;
}

Bytes WellFormed(int kind, const Bytes& data, const Bytes& derivedIndex) {
  if (kind == 0) {
    Bytes bytes = Header();
    bytes.resize(PlayersFileSize, 0);
    return bytes;
  }
  if (kind == 1) return derivedIndex;
  return WellFormedFigures(kind, data);
}

// Changes chosen bytes: the data after the figure file's own parameters, as triples of
// an offset (2 bytes) and a value to exclusive-or in. In the index an offset with its top
// bit set names a list's block and a byte among its count and first entries instead.
void Patch(Bytes& bytes, const Bytes& data, size_t from, bool index) {
  for (size_t i = from; i + 2 < data.size() && !bytes.empty(); i += 3) {
    size_t at = size_t(data[i] << 8 | data[i + 1]);
    if (index && (data[i] & 0x80)) at = 30 + size_t(data[i] & 0x7F) % 11 * 4098 + data[i + 1];
    bytes[at % bytes.size()] ^= data[i + 2];
  }
}

Bytes Build(int kind, const FileSpec& spec, const Bytes& derivedIndex) {
  Bytes bytes = WellFormed(kind, spec.data, derivedIndex);
  size_t own = kind >= 2 ? 2 : 0;  // count and IQ seed of a figure file
  if (spec.op == Op::Patched) Patch(bytes, spec.data, own, kind == 1);
  if (spec.op == Op::Resized && !spec.data.empty()) {
    int delta = int(int8_t(spec.data.back()));
    bytes.resize(size_t(std::max(0, int(bytes.size()) + delta)), 0x5A);
  }
  return bytes;
}

void Place(const std::string& dir, int kind, const FileSpec& spec, const Bytes& derivedIndex) {
  std::string path = dir + "/" + Name(kind);
  switch (spec.op) {
    case Op::Absent:
      return;
    case Op::Directory:
      ::mkdir(path.c_str(), 0755);
      return;
    case Op::Raw:
      Write(path, spec.data);
      return;
    default:
      Write(path, Build(kind, spec, derivedIndex));
  }
}

bool ListIsSound(const FigureList& list) {
  if (list.state < 0) return true;
  if (list.state > FigureListCapacity) return false;
  std::vector<bool> seen(size_t(list.state), false);
  for (int k = 0; k < list.state; ++k) {
    uint16_t r = list.entries[k].recordNo;
    if (r >= list.state || seen[r]) return false;
    seen[r] = true;
    if (k > 0 && list.entries[k - 1].iq > list.entries[k].iq) return false;
  }
  return true;
}

Bytes DefaultFigureFile() {
  Bytes bytes = Header();
  bytes.push_back(1);
  bytes.push_back(0);
  const auto* p = reinterpret_cast<const uint8_t*>(&DefaultFigure);
  bytes.insert(bytes.end(), p, p + sizeof DefaultFigure);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed when the system has it: the target writes files on every run.
  struct stat st;
  std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string a = base + "/kvfuzzXXXXXX", b = base + "/kvfuzzXXXXXX";
  Check(mkdtemp(a.data()) && mkdtemp(b.data()));
  mainDir = a;
  scratchDir = b;
  std::atexit([] {
    for (const std::string& dir : {mainDir, scratchDir}) {
      Clear(dir);
      ::unlink((dir + "/" + LockFileName).c_str());
      ::rmdir(dir.c_str());
    }
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  FileSpec specs[13];
  Fault fault;
  for (size_t i = 0; i + 4 <= size;) {
    int kind = input[i] % 14;
    int op = input[i + 1] % 6;
    size_t length = size_t(input[i + 2] | input[i + 3] << 8);
    i += 4;
    length = std::min(length, size - i);
    Bytes data(input + i, input + i + length);
    i += length;
    if (kind == 13) {
      // Deleting never fails here, so that a half-made file can always be cleared away.
      const FileCall calls[] = {FileCall::Open,  FileCall::Create, FileCall::Seek,
                                FileCall::Read,  FileCall::Write,  FileCall::Length,
                                FileCall::Sync, FileCall::Rename};
      fault.set = data.size() >= 3;
      if (fault.set) {
        fault.call = calls[data[0] % 8];
        fault.nth = 1 + data[1] % 40;
        fault.fault = data[2] & 1 ? FileFault::Short : FileFault::Fail;
      }
      continue;
    }
    specs[kind] = FileSpec{Op(op), std::move(data)};
  }

  // A well-formed index is the one a start-up over the same files writes.
  Bytes derivedIndex;
  Clear(scratchDir);
  if (specs[1].op == Op::Patched || specs[1].op == Op::Resized || specs[1].op == Op::WellFormed) {
    for (int kind = 0; kind <= 12; ++kind)
      if (kind != 1) Place(scratchDir, kind, specs[kind], derivedIndex);
    ResetFileFaults();
    SetExecutablePath(scratchDir + "/kvadrello");
    OpenDatabase();
    Read(scratchDir + "/" + IndexFileName, derivedIndex);
  }

  Clear(mainDir);
  for (int kind = 0; kind <= 12; ++kind) Place(mainDir, kind, specs[kind], derivedIndex);
  Bytes before[13];
  bool existed[13];
  for (int kind = 0; kind <= 12; ++kind)
    existed[kind] = Read(mainDir + "/" + Name(kind), before[kind]);

  ResetFileFaults();
  if (fault.set) InjectFileFault(fault.call, fault.nth, fault.fault);
  SetExecutablePath(mainDir + "/kvadrello");
  OpenDatabase();
  ResetFileFaults();

  Bytes after[13];
  bool exists[13];
  for (int kind = 0; kind <= 12; ++kind)
    exists[kind] = Read(mainDir + "/" + Name(kind), after[kind]);

  // Existing players and figure files are never rewritten.
  if (existed[0]) Check(exists[0] && after[0] == before[0]);
  for (int n = 2; n <= 12; ++n) {
    if (!existed[n]) continue;
    bool emptyDefault = n == 12 && before[n].size() == 32 && before[n][30] == 0 &&
                        before[n][31] == 0 && (!exists[n] || after[n] == DefaultFigureFile());
    Check(emptyDefault || (exists[n] && after[n] == before[n]));
  }
  // A file whose making failed is not there, or is the one that was there before (a
  // PIC12.KDB of count 0 stays as it was when the built-in figure cannot be stored).
  int kind = -DbError / 100;
  if (DbError != 0 && kind == 0 && !existed[0]) Check(!exists[0]);
  if (DbError != 0 && kind == 1) Check(!exists[12] || (existed[12] && after[12] == before[12]));
  if (DbError != 0 && kind == 2) Check(!exists[1]);
  // Nothing half made is left under a temporary name.
  for (int k = 0; k <= 12; ++k) {
    struct stat st;
    for (int i = 0; i < TemporaryNames; ++i) {
      const std::string temporary = TemporaryName(mainDir + "/" + Name(k), i);
      Check(::lstat(temporary.c_str(), &st) != 0);
    }
  }
  if (DbError == 0) {
    Check(exists[0] && after[0].size() == PlayersFileSize);
    // An index that could not be stored is only said; the lists are made all the same.
    Check(IndexNotStored != 0 || (exists[1] && after[1].size() == IndexFileSize));
    for (int n = 2; n <= 12; ++n) {
      Check(ListIsSound(FigureLists[n]));
      Check(!(existed[n] && exists[n]) || FigureLists[n].state != 0 || after[n].size() == 32);
    }
  }
  return 0;
}
