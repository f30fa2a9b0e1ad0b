#include "app/CrashSwitches.h"

#include "engine/storage/PreferenceStore.h"

#include <csignal>
#include <cstring>
#include <sqlite3.h>

namespace app
{
namespace
{
std::ostream* g_out = nullptr;

[[noreturn]] void Die(std::ostream& out)
{
  out.flush();
  std::raise(SIGKILL);
  std::_Exit(137); // not reached
}

// The write switches live in a SQLite file system over the default one. It passes every call on
// and counts two kinds of writes: those to a write-ahead journal (each commit appends its pages
// there), and those to a database file while a journal is open (in write-ahead mode the database
// file is written only by a checkpoint, which copies the journal's pages back into it: after
// enough commits, and when the store closes). At the chosen write of either kind, it writes the
// first half of the bytes and kills the process: a torn journal frame, or a torn database page
// under a journal that still holds it.
struct Counters
{
  long journalKillAt = 0;
  long checkpointKillAt = 0;
  long journalWrites = 0;
  long checkpointWrites = 0;
  int openJournals = 0;
};
Counters g_counters;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

struct KillFile
{
  sqlite3_file base;
  sqlite3_file* real;
  bool journal;  // a write-ahead journal
  bool database; // a main database file
};

sqlite3_file* Real(sqlite3_file* file)
{
  return reinterpret_cast<KillFile*>(file)->real;
}

int TornWrite(sqlite3_file* real, const void* data, int amount, sqlite3_int64 offset)
{
  real->pMethods->xWrite(real, data, amount / 2, offset);
  Die(*g_out);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
  auto* f = reinterpret_cast<KillFile*>(file);
  if (f->journal && ++g_counters.journalWrites == g_counters.journalKillAt)
    return TornWrite(f->real, data, amount, offset);
  if (f->database && g_counters.openJournals > 0 &&
      ++g_counters.checkpointWrites == g_counters.checkpointKillAt)
    return TornWrite(f->real, data, amount, offset);
  return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

int Close(sqlite3_file* file)
{
  auto* f = reinterpret_cast<KillFile*>(file);
  if (f->journal)
    --g_counters.openJournals;
  return f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
}

// Every other call goes straight to the real file.
sqlite3_io_methods MakeMethods()
{
  sqlite3_io_methods m{};
  m.iVersion = 3;
  m.xClose = Close;
  m.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o)
  { return Real(f)->pMethods->xRead(Real(f), d, n, o); };
  m.xWrite = Write;
  m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size)
  { return Real(f)->pMethods->xTruncate(Real(f), size); };
  m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
  m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size)
  { return Real(f)->pMethods->xFileSize(Real(f), size); };
  m.xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); };
  m.xUnlock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); };
  m.xCheckReservedLock = [](sqlite3_file* f, int* out)
  { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); };
  m.xFileControl = [](sqlite3_file* f, int op, void* arg)
  { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
  m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
  m.xDeviceCharacteristics = [](sqlite3_file* f)
  { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
  m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out)
  { return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out); };
  m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags)
  { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); };
  m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
  m.xShmUnmap = [](sqlite3_file* f, int deleteFlag)
  { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); };
  m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
  { return Real(f)->pMethods->xFetch(Real(f), offset, amount, out); };
  m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p)
  { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); };
  return m;
}
const sqlite3_io_methods g_methods = MakeMethods();

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
  auto* f = reinterpret_cast<KillFile*>(file);
  std::memset(f, 0, sizeof *f);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->journal = (flags & SQLITE_OPEN_WAL) != 0;
  f->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int code = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  // A file the real system did not open is closed through its own methods (none, then).
  f->base.pMethods = f->real->pMethods ? &g_methods : nullptr;
  if (f->journal && f->base.pMethods)
    ++g_counters.openJournals;
  return code;
}

void InstallWriteSwitches(long journalKillAt, long checkpointKillAt)
{
  g_counters.journalKillAt = journalKillAt;
  g_counters.checkpointKillAt = checkpointKillAt;
  if (g_real)
    return;
  g_real = sqlite3_vfs_find(nullptr);
  if (!g_real)
    return;
  g_vfs = *g_real;
  g_vfs.zName = "stitchworks-kill";
  g_vfs.szOsFile = static_cast<int>(sizeof(KillFile)) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  g_vfs.pNext = nullptr;
  sqlite3_vfs_register(&g_vfs, 1);
}
} // namespace

void ArmCrashSwitches(const Options& options, std::ostream& out)
{
  g_out = &out;
  if (options.killAtJournalWrite > 0 || options.killAtCheckpointWrite > 0)
    InstallWriteSwitches(options.killAtJournalWrite, options.killAtCheckpointWrite);
  if (options.killAtSave <= 0)
    return;
  engine::PreferenceStore::SetBeforeCommitHook(
      [at = options.killAtSave, &out](long save)
      {
        if (save == at)
          Die(out);
      });
}

void CrashAtFrame(const Options& options, long frame, std::ostream& out)
{
  if (options.killAtFrame > 0 && frame == options.killAtFrame)
    Die(out);
}

} // namespace app
