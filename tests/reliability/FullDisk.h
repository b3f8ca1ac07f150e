/*
 * Puts a thin layer between SQLite and its default file system layer that can refuse writes on
 * demand. Opening a file records whether it lies under the chosen folder and opens the real file
 * in memory directly behind the layer's own handle. From then on calls are forwarded to the real
 * file, and just the write call looks at the switch. The switch, the folder and the count of
 * refusals are static, so they are shared by the whole process: install first, open the
 * connections, then fill and free as often as needed.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

// A full file system under one folder, as SQLite meets it: while full, every write to a
// database, journal or log file under the folder fails with SQLITE_FULL; reads go on. It works
// as SQLite's default way to the files, so it reaches only connections opened after install().
class FullDisk {
public:
    // Once per process, before the connections under test open; the folder is the app's home.
    static void install(const std::string& folder)
    {
        // The initialiser of a local static runs once, so repeated calls do not register the layer
        // again. They still move the folder, which is set outside it.
        static bool installed = [] {
            s_real = sqlite3_vfs_find(nullptr);
            // Copying the default layer keeps its path limit and its other functions; just the
            // name, the handle size and the open call are replaced.
            s_vfs = *s_real;
            s_vfs.zName = "full-disk";
            // SQLite allocates this many bytes for each open file, so there must be room for both
            // handles. If File takes 24 bytes and the real handle 120, it is 144.
            s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
            s_vfs.xOpen = open;
            // The 1 makes this the default layer, which connections opened without naming one will
            // use.
            return sqlite3_vfs_register(&s_vfs, 1) == SQLITE_OK;
        }();
        (void)installed;
        // The closing slash keeps neighbours out: with "/tmp/home/" the file "/tmp/home2/a.db"
        // does not match.
        s_folder = folder + "/";
    }

    static void fill()
    {
        // The count is cleared before the switch goes on, so a refusal that comes at once is not
        // wiped.
        s_refused = 0;
        s_full = true;
    }
    static void free() { s_full = false; }
    // Writes refused since the disk was last made full.
    static int refusedWrites() { return s_refused; }

private:
    struct File {
        // Must stay the first member: SQLite passes a pointer to it, and the casts take that as a
        // pointer to the whole File.
        sqlite3_file base;
        sqlite3_file* real;
        bool underFolder;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* own = reinterpret_cast<File*>(file);
        own->real = reinterpret_cast<sqlite3_file*>(own + 1);
        // SQLite passes a null name for temporary files; these count as outside the folder and
        // keep working while the disk is full.
        own->underFolder = name && std::strncmp(name, s_folder.c_str(), s_folder.size()) == 0;
        int status = s_real->xOpen(s_real, name, own->real, flags, outFlags);
        // SQLite calls xClose only when the methods are set, as it does for the file inside.
        own->base.pMethods = own->real->pMethods ? &methods(own->real->pMethods->iVersion) : nullptr;
        return status;
    }

    // A refused write is counted and leaves the real file untouched.
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        if (s_full && reinterpret_cast<File*>(file)->underFolder) {
            ++s_refused;
            return SQLITE_FULL;
        }
        return real(file)->pMethods->xWrite(real(file), data, amount, offset);
    }

    static const sqlite3_io_methods& methods(int version)
    {
        static const sqlite3_io_methods s_methods[3] = { made(1), made(2), made(3) };
        // SQLite keeps the pointer while the file is open, so the tables are static. Versions are
        // clamped: 0 gives the first table, 2 the second and 5 the third.
        return s_methods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    }

    // Builds a table for one interface version. SQLite reads the version before it uses the later
    // functions, so a table must not claim more than the real file offers. The lambdas capture
    // nothing, as plain function pointers are needed, and find the real file through their
    // argument.
    static sqlite3_io_methods made(int version)
    {
        sqlite3_io_methods m {};
        m.iVersion = version;
        m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        m.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); };
        m.xWrite = write;
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); };
        m.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
        m.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
        m.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
        if (version >= 2) {
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); };
        }
        if (version >= 3) {
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) { return real(f)->pMethods->xFetch(real(f), offset, amount, out); };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return real(f)->pMethods->xUnfetch(real(f), offset, page); };
        }
        return m;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs {};
    static inline std::string s_folder;
    // Atomic because a test flips the switch while other threads may be writing.
    static inline std::atomic<bool> s_full { false };
    static inline std::atomic<int> s_refused { 0 };
};
