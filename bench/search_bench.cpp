// The port and airport search listing 17,000 rows through the window layer,
// beside a bare QTableWidget given the same cells, measured in the same run
// on the Qt back-end. The search's time includes reading the query and the
// question every 300 rows (answered at once). A fill counts until the table
// has laid out its rows. Run by hand, under QT_QPA_PLATFORM=offscreen (the
// default here); prints the ratio search / bare.
#include "data/stato_dati.h"
#include "data/schema/schema.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_backend.h"
#include "search/cercaapt.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vk::ui;

namespace {

constexpr int kPorti = 17000;
constexpr int kProve = 5;

// "Go on" to every question of the long list; nothing else should ask.
class Risposte : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("Estratti "))) return vk::vbYes;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

void assesta(QTableWidget* t) {
    QCoreApplication::processEvents();
    if (t->rowCount() > 0) t->visualItemRect(t->item(t->rowCount() - 1, 0));
}

double secondi(const std::function<void()>& lavoro) {
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

double migliore(const std::function<double()>& prova) {
    double m = 1e9;
    for (int i = 0; i < kProve; ++i) m = std::min(m, prova());
    return m;
}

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
    auto* tabella = qobject_cast<QTableWidget*>(widgetOf(ricerca.GridRic));
    const double livello = migliore([&] {
        return secondi([&] {
            ricerca.EstraiPorti();
            assesta(tabella);
        });
    });
    if (ricerca.GridRic.rows() != kPorti + 1) std::fprintf(stderr, "search: %d rows\n", ricerca.GridRic.rows() - 1);

    std::vector<QStringList> righe;
    for (int r = 1; r < ricerca.GridRic.rows(); ++r)
        righe.push_back({ricerca.GridRic.textMatrix(r, 0), ricerca.GridRic.textMatrix(r, 1),
                         ricerca.GridRic.textMatrix(r, 2)});
    QWidget finestra;
    finestra.resize(tabella->window()->size());
    auto* nuda = new QTableWidget(&finestra);
    nuda->setGeometry(tabella->geometry());
    finestra.show();
    const double base = migliore([&] {
        return secondi([&] {
            nuda->clearContents();
            nuda->setRowCount(0);
            nuda->setColumnCount(3);
            nuda->setRowCount(int(righe.size()));
            for (int r = 0; r < int(righe.size()); ++r)
                for (int c = 0; c < 3; ++c) nuda->setItem(r, c, new QTableWidgetItem(righe[size_t(r)][c]));
            assesta(nuda);
        });
    });

    std::printf("ratio search/bare QTableWidget fill\n");
    std::printf("  port search listing %d rows (query read included): %.3f s / %.3f s = %.2fx\n", kPorti, livello,
                base, livello / base);
    ricerca.unload();
    stato::archivi.DbTabelle.close();
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
