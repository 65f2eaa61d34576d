/*
 * Builds a throwaway company in a temporary folder, with three archives and an ini file that
 * points to them, and runs the start window on it. Tests fill the archives through the SQL
 * helpers, then open the window. The archive handles and workspace are shared by the whole
 * process, so the destructor must close them and reset the state.
 */
#include "tests/app/ditta_fixture.h"

#include "app/selezione_campi.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "tests/support/tabelle_chiuse.h"

#include <QDir>

namespace vk::test {

DittaProva::DittaProva() {
    QDir().mkpath(dir_.file("dati/ACME"));
    QDir().mkpath(dir_.file("anagrafe/ACME"));
    schema::creaArchivio(dogana(), schema::Archivio::Dogana);
    schema::creaArchivio(completo(), schema::Archivio::Completo);
    schema::creaArchivio(tabdog(), schema::Archivio::Tabdog);
    ScriviIni(ini(), "BASE", "DITTA", QStringLiteral("ACME"));
    ScriviIni(ini(), "PATH", "DIRINI", dir_.file("dati/"));
    ScriviIni(ini(), "PATH", "COMPLETO", dir_.file("anagrafe/"));
}

// The window goes first, while the archives are still open; the folder `dir_` is a member, so it
// outlives this whole body.
DittaProva::~DittaProva() {
    finestra.reset();
    ChiudiSelezioneCampi();
    vk::test::ChiudiTabelleCondivise();
    stato::archivi.DbModelli.close();
    stato::archivi.DbAnagrafica.close();
    stato::archivi.DbTabelle.close();
    vk::db::Workspace::defaultWorkspace().closeAll();
    // The next test starts from the state of a fresh run.
    stato::azzera();
}

void DittaProva::sql(const QString& statement, const QVariantList& params) const {
    auto db = vk::db::Workspace::defaultWorkspace().openDatabase(dogana());
    db.execute(statement, params);
}

void DittaProva::sqlTabelle(const QString& statement, const QVariantList& params) const {
    auto db = vk::db::Workspace::defaultWorkspace().openDatabase(tabdog());
    db.execute(statement, params);
}

// Gives the first column of the first row, or an invalid QVariant when the query finds no row.
QVariant DittaProva::valore(const QString& query, const QVariantList& params) const {
    auto db = vk::db::Workspace::defaultWorkspace().openDatabase(dogana());
    auto rs = db.openSnapshot(query, params);
    return rs->eof() ? QVariant() : rs->field(rs->fieldName(0));
}

void DittaProva::modello(const QString& codice, const QString& nome, double bolla, double distinta,
                         const QString& autorizzazione, const QString& serie) const {
    sql(QStringLiteral("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, "
                       "DicSerieSemplificata, DicUtenteCod, DicAWB) VALUES ('I', ?, ?, ?, ?, ?, ?, 0, 'N')"),
        {codice, nome, bolla, distinta, autorizzazione, serie});
}

// An empty command line becomes "I " plus the ini path. The returned reference holds until the
// next call or the fixture's end.
Startup& DittaProva::avvia(const QString& rigaComando) {
    finestra = std::make_unique<Startup>(rigaComando.isEmpty() ? QStringLiteral("I ") + ini() : rigaComando);
    finestra->allaChiusura = [this] { chiusa = true; };
    finestra->show();
    return *finestra;
}

AttesaBreve::AttesaBreve(int millisecondi) { stato::archivi.WsModelli().setBusyTimeout(millisecondi); }
// Sets a fixed 5000, not the earlier timeout, so the inner of two nested objects also ends the
// outer one's wait.
AttesaBreve::~AttesaBreve() { stato::archivi.WsModelli().setBusyTimeout(5000); }

CartellaWindowsVuota::CartellaWindowsVuota() : old_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

// A variable that was unset comes back as an empty one.
CartellaWindowsVuota::~CartellaWindowsVuota() { qputenv("XDG_CONFIG_HOME", old_); }

}  // namespace vk::test
