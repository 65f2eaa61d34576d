// The port and airport search listing 17,000 rows through the window layer,
// beside a bare twin doing the same work: the search's own query run through
// sqlite3, each row's three cells made by hand, a plain table view of the
// same place, font and settings showing them through the least model. Runs of the two sides alternate. The
// search's time includes the question every 300 rows (answered at once). A
// fill counts until the table has laid out its rows. Run by hand, under
// QT_QPA_PLATFORM=offscreen (the default here); prints medians and ranges.
#include "bench/bench_support.h"
#include "data/stato_dati.h"
#include "data/schema/schema.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_backend.h"
#include "search/cercaapt.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vk::ui;

namespace {

constexpr int kPorti = 17000;
constexpr int kProve = 7;

// "Go on" to every question of the long list; nothing else should ask.
class Risposte : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("Estratti "))) return vk::vbYes;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    Risposte risposte;
    vk::setMessageBoxService(&risposte);

    QTemporaryDir dir;
    const QString tabdog = dir.filePath("tabdog.mdb"), dogana = dir.filePath("dogana.mdb");
    schema::creaArchivio(tabdog, schema::Archivio::Tabdog);
    schema::creaArchivio(dogana, schema::Archivio::Dogana);
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(tabdog);
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(dogana);
    stato::archivi.DbTabelle.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) "
                                     "SELECT printf('P%07d', i), 'PORTO DI PROVA NUMERO ' || i, '005' FROM n")
                          .arg(kPorti));

    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    CercaApt ricerca;
    ricerca.show();
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    ricerca.EstraiPorti();
    bench::settle(tabella);
    if (ricerca.GridRic.rows() != kPorti + 1) std::fprintf(stderr, "search: %d rows\n", ricerca.GridRic.rows() - 1);
    const QString sql = stato::ricerca.StringaSql;  // the search's own query, with no criteria

    QWidget finestra;
    std::vector<QStringList> righe;
    const QStringList testata = {ricerca.GridRic.textMatrix(0, 0), ricerca.GridRic.textMatrix(0, 1),
                                 ricerca.GridRic.textMatrix(0, 2)};
    auto* modello = new bench::BareModel(
        3,
        [&](int r, int c, int ruolo) -> QVariant {
            if (ruolo == Qt::DisplayRole) return r == 0 ? testata[c] : righe[size_t(r - 1)][c];
            if (ruolo == Qt::BackgroundRole && (r == 0 || c == 0)) return QBrush(QColor(192, 192, 192));
            return QVariant();
        },
        &finestra);
    QTableView* nuda = bench::tableViewLike(&finestra, tabella, modello);
    finestra.show();
    bench::BareDb db(tabdog);
    const bench::Pair p = bench::interleaved(
        kProve,
        [&] {
            return bench::seconds([&] {
                ricerca.EstraiPorti();
                bench::settle(tabella);
            });
        },
        [&] {
            return bench::seconds([&] {
                righe.clear();
                db.query(sql, {}, [&](sqlite3_stmt* st) {
                    righe.push_back({bench::text(st, 0).trimmed(), bench::text(st, 1).trimmed(), bench::text(st, 2)});
                });
                modello->refill(int(righe.size()) + 1);
                bench::settle(nuda);
            });
        });

    std::printf("port search beside a bare twin doing the same work, median of %d runs [range]\n", kProve);
    bench::print(qPrintable(QStringLiteral("listing %1 rows (query read included)").arg(kPorti)), p);
    ricerca.unload();
    stato::archivi.DbTabelle.close();
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
