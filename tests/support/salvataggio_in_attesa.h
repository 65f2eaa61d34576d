#pragma once
// Another program's save on "dogana.mdb" made on a thread of its own, so
// that the thread that starts it (a read under way, holding the file) goes
// on: at its commit it waits for the program's read lock, holding the
// file's pending lock meanwhile (no new read begins); `attende` tells once
// it waits, `esito` is its answer.
#include <QString>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vk::test {

struct SalvataggioInAttesa {
    explicit SalvataggioInAttesa(const QString& file) {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_handler(db, [](void* self, int volte) {
            static_cast<SalvataggioInAttesa*>(self)->attende = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return volte < 30000 ? 1 : 0;
        }, this);
    }
    ~SalvataggioInAttesa() {
        if (filo.joinable()) filo.join();
        sqlite3_close(db);
    }
    SalvataggioInAttesa(const SalvataggioInAttesa&) = delete;
    SalvataggioInAttesa& operator=(const SalvataggioInAttesa&) = delete;
    void salva(const char* sql) {
        filo = std::thread([this, sql] { esito = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
    }
    // Once it has waited: held up while the thread that started it stands.
    void attendi() const {
        for (int i = 0; i < 10000 && !attende; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3* db = nullptr;
    std::thread filo;
    std::atomic<bool> attende{false};
    std::atomic<int> esito{-1};
};

}  // namespace vk::test
