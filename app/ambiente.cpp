#include "app/ambiente.h"

#include "common/company_paths.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "data/apertura_modello.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"

#include "platform/ui/screen.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace {

// Said when the session with the server was made anew and rows this program
// held in edit were taken by another meanwhile.
void SegnalaBlocchiPersi(const std::vector<vk::db::LockKey>& persi) {
    QStringList righe;
    bool bolla = false;
    for (const vk::db::LockKey& k : persi) {
        const bool delModello = k.table.compare(QLatin1String("ModelloBase"), Qt::CaseInsensitive) == 0 ||
                                k.table.compare(QLatin1String("ModelloPiede"), Qt::CaseInsensitive) == 0;
        if (delModello && stato::modello.RifModello != 0) {
            if (!bolla) righe << QStringLiteral("LA BOLLA N. %1").arg(stato::modello.RifModello);
            bolla = true;
        } else {
            righe << QStringLiteral("LA RIGA %1 DELLA TABELLA %2").arg(k.rowid).arg(k.table);
        }
    }
    vk::MsgBox(QStringLiteral("LA CONNESSIONE AL SERVER E' STATA RIPRISTINATA, MA NEL FRATTEMPO UN ALTRO UTENTE HA "
                              "POTUTO PRENDERE %1: NON E' PIU' RISERVATA A QUESTO PROGRAMMA.\n"
                              "CONTROLLARE I DATI PRIMA DI CONFERMARE.")
                   .arg(righe.join(QStringLiteral(", "))),
               vk::vbOKOnly | vk::vbExclamation, QStringLiteral("ATTENZIONE"));
}


// The failure boxes of the start-up show the normal pointer, whatever the
// window's load has set.
int boxAvvio(const QString& testo, int flags, const QString& titolo = QString()) {
    const bool clessidra = vk::ui::Hourglass::active() && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (clessidra) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int risposta = vk::MsgBox(testo, flags, titolo);
    if (clessidra) QGuiApplication::restoreOverrideCursor();
    return risposta;
}

// Opens one database, offering Retry and Cancel under "PRANEL - ERRORE"
// for as long as it fails; false when the operator cancels. `mancante`
// ("SOCIETA' INESISTENTE", "TABELLE DOGANALI INESISTENTI") heads the box of
// an archive that is not there (or not one of ours); an archive held by
// another program, a server database unfit for a company (one that compares
// codes otherwise, or whose citext another role holds) and an archive closed
// to this user are each told in their own words.
bool apriArchivio(vk::db::Database& db, const QString& path, const QString& mancante) {
    for (;;) {
        try {
            db = stato::archivi.WsModelli().openDatabase(path);
            return true;
        } catch (const vk::db::DbError& e) {
            // On a server the archive named is the server's schema, and a
            // refusal keeps the server's own words.
            const bool server = stato::archivi.WsModelli().onServer();
            const QString archivio = QFileInfo(path).completeBaseName().toLower();
            const QString dove = server ? QStringLiteral("L'archivio %1 nel %2.").arg(archivio, stato::archivi.WsModelli().serverPlace())
                                        : path;
            QString testo;
            switch (e.number()) {
            case vk::db::errBusy: testo = TestoArchivioOccupato() + QLatin1Char('\n') + dove; break;
            case vk::db::errServerUnfit:
                testo = QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n") + ParoleErroreMotore(e);
                break;
            case vk::db::errNoPermission:
                testo = QStringLiteral("ACCESSO ALL'ARCHIVIO NON CONSENTITO A QUESTO UTENTE\n") + dove + QLatin1Char('\n') +
                        ParoleErroreMotore(e);
                break;
            case vk::db::errFileNotFound:
                testo = mancante + QLatin1Char('\n') +
                        (server ? QStringLiteral("Nel %1 manca l'archivio %2.").arg(stato::archivi.WsModelli().serverPlace(), archivio)
                                : path);
                break;
            default: testo = mancante + QLatin1Char('\n') + (server ? ParoleErroreMotore(e) : path); break;
            }
            stato::messaggi.RispostaMsg = int16_t(boxAvvio(testo, vk::vbRetryCancel | vk::vbCritical, QStringLiteral("PRANEL - ERRORE")));
            if (stato::messaggi.RispostaMsg != vk::vbRetry) return false;
        }
    }
}

// A company held by a server: its workspace connects to the settings'
// connection string before any database of the company opens. The engine's
// message (server unreachable, authentication refused, a password in the
// settings …) is shown with Retry and Cancel for as long as it fails; false
// when the operator cancels.
bool collegaServer(const QString& connessione) {
    for (;;) {
        try {
            schema::collegaDittaServer(stato::archivi.WsModelli(), connessione);
            return true;
        } catch (const vk::db::DbError& e) {
            stato::messaggi.RispostaMsg = int16_t(boxAvvio(ParoleErroreMotore(e), vk::vbRetryCancel | vk::vbCritical,
                                                           QStringLiteral("PRANEL - ERRORE")));
            if (stato::messaggi.RispostaMsg != vk::vbRetry) return false;
        }
    }
}

}  // namespace

QString FlussoDaRigaComando(const QString& rigaComando) {
    if (rigaComando.isEmpty() || rigaComando.at(0) == QLatin1Char(' ')) return QStringLiteral("I");
    const QString lettera = rigaComando.left(1).toUpper();
    if (lettera == QLatin1String("I") || lettera == QLatin1String("E")) return lettera;
    return QString();
}

QStringList FileIniCercati(const QString& rigaComando) {
    QString file = rigaComando.mid(2);
    if (file.trimmed().isEmpty()) file = vk::applicationFolder() + QStringLiteral("VorkanIm.ini");
    QStringList cercati{file};
    const QString ripiego = vk::windowsFolder() + QStringLiteral("VorkanIm.ini");
    if (ripiego != file) cercati << ripiego;
    return cercati;
}

QString FileIniDaRigaComando(const QString& rigaComando) {
    for (const QString& file : FileIniCercati(rigaComando))
        if (QFileInfo(file).isFile()) return file;
    return QString();
}

void ImpostaCostanti() {
    stato::impostazioni.SaltaControlloDocumenti = true;
    stato::impostazioni.ControlloTransito = false;
    stato::impostazioni.NuovoMessaggioIM = true;
    stato::impostazioni.ColoriEvidenza[0] = 255 + 256 * 255 + 65536 * 192;
    stato::impostazioni.Spazio = QStringLiteral(" ");
    stato::impostazioni.ModoControlli = QStringLiteral("B");
    stato::impostazioni.Tabulatore = QStringLiteral("\t");
    stato::impostazioni.CodiciDocumento = {QStringLiteral("SGEN"), QStringLiteral("BIMB"), QStringLiteral("BIMC"), QString(), QString(),
                       QString(), QString(), QString(), QStringLiteral("RAZ"), QStringLiteral("RIMD"),
                       QStringLiteral("RIMDF"), QStringLiteral("PRIM")};
    stato::impostazioni.NazioneComunitaria = QStringLiteral("EU");
    stato::impostazioni.NazioneNazionale = QStringLiteral("IT");
    stato::impostazioni.DataMinima = QDate(1990, 1, 1);
}

EsitoAvvio InizializzaAmbiente(const QString& rigaComando) {
    stato::impostazioni.TipoFlusso = FlussoDaRigaComando(rigaComando);
    if (stato::impostazioni.TipoFlusso.isEmpty()) {
        // Any other letter would key catalogue rows of no flow: refused
        // before anything is read or opened.
        boxAvvio(QStringLiteral("FLUSSO \"%1\" INESISTENTE: LA RIGA DI COMANDO DEVE INIZIARE CON I (IMPORT) O E (EXPORT), "
                                "UNO SPAZIO E IL FILE DI DEFINIZIONE AMBIENTE")
                     .arg(rigaComando.left(1)),
                 vk::vbOKOnly | vk::vbCritical, QStringLiteral("PRANEL - ERRORE"));
        return EsitoAvvio::Termina;
    }
    stato::impostazioni.FileIni = FileIniDaRigaComando(rigaComando);
    if (stato::impostazioni.FileIni.isEmpty()) {
        // The operator learns where the file was looked for, so a mistyped
        // path or a missing file can be put right.
        boxAvvio(QStringLiteral("Il file di definizione Ambiente non esiste!\n") + FileIniCercati(rigaComando).join(QLatin1Char('\n')),
                 vk::vbOKOnly);
        return EsitoAvvio::Termina;
    }

    const QString evidenzia = LeggiIni(stato::impostazioni.FileIni, QStringLiteral("COLORI"), QStringLiteral("EVIDENZIA")).trimmed();
    bool ok = false;
    const int colore = evidenzia.toInt(&ok);
    // A value that is not a whole number falls back to the default colour.
    stato::impostazioni.ColoriEvidenza[1] = evidenzia.isEmpty() || !ok ? 12632319 : colore;

    const PercorsiAzienda percorsi = LeggiPercorsiAzienda(stato::impostazioni.FileIni);
    if (!percorsi.errore.isEmpty()) {
        // The key to put right, rather than a path that names no company.
        boxAvvio(percorsi.errore, vk::vbOKOnly | vk::vbCritical, QStringLiteral("PRANEL - ERRORE"));
        return EsitoAvvio::Termina;
    }
    stato::impostazioni.DittaCorrente = percorsi.ditta;
    stato::impostazioni.CartellaDati = percorsi.cartellaDati;
    stato::impostazioni.PercorsoCompleto = percorsi.completo;
    stato::impostazioni.PercorsoDogana = percorsi.dogana;
    stato::impostazioni.CartellaAbbPrt = percorsi.cartellaAbbPrt;

    if (!percorsi.server.isEmpty() && !collegaServer(percorsi.server)) return EsitoAvvio::Termina;
    // After a lost server session the operator hears of a held model that
    // another user may have taken meanwhile.
    stato::archivi.WsModelli().connection().onLocksLost = SegnalaBlocchiPersi;

    if (!apriArchivio(stato::archivi.DbModelli, stato::impostazioni.PercorsoDogana, QStringLiteral("SOCIETA' INESISTENTE"))) return EsitoAvvio::Termina;
    // A company made before the search indexes gets them now.
    schema::completaIndici(stato::archivi.DbModelli, schema::Archivio::Dogana);
    // And, on a server, the counter that tells the search its declarations changed.
    schema::completaVersioneBolle(stato::archivi.DbModelli);
    if (!apriArchivio(stato::archivi.DbAnagrafica, stato::impostazioni.PercorsoCompleto, QStringLiteral("SOCIETA' INESISTENTE"))) return EsitoAvvio::Termina;
    stato::impostazioni.PercorsoTabDog = percorsi.tabdog;
    if (!apriArchivio(stato::archivi.DbTabelle, stato::impostazioni.PercorsoTabDog, QStringLiteral("TABELLE DOGANALI INESISTENTI"))) return EsitoAvvio::Termina;

    ApriConRiprova(ApriTabModelli);
    return stato::archivi.RsModelliAperto ? EsitoAvvio::Pronto : EsitoAvvio::SenzaCatalogo;
}

QString TitoloPrincipale() {
    return QStringLiteral("(") + stato::impostazioni.DittaCorrente + QStringLiteral(")     GESTIONE MODELLI DI BOLLA") + QString(55, QLatin1Char(' ')) +
           QStringLiteral("Versione  01.00.00");
}

void RilasciaDatabase() {
    ChiudiTabModelli();
    // The searches of this session leave the planner's statistics current.
    schema::aggiornaStatistiche(stato::archivi.DbModelli);
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
}
