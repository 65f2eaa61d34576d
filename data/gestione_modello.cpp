/*
 * Helpers around a model's header row that work mostly on the shared state in stato. They take the
 * next key from the open RsModelloBase, pick the user and computer out of a lock message, set the
 * working folder and name the print files that may go. None of them writes a table row or deletes
 * a file itself.
 */
#include "data/gestione_modello.h"

#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/paths.h"
#include "platform/db/db_error.h"

int32_t ProssimaChiaveModello() {
    if (!stato::archivi.RsModelloBase) throw vk::db::DbError(vk::db::errNoCurrentRecord, QStringLiteral("No current record."));
    // The seek uses the index already set on RsModelloBase and moves its current record. The bound
    // is one below the int32_t maximum, so even key 2147483646 plus 1 still fits.
    stato::archivi.RsModelloBase->seek(QStringLiteral("<="), {2147483646});
    if (stato::archivi.RsModelloBase->noMatch()) return 1;
    return int32_t(stato::archivi.RsModelloBase->field(QStringLiteral("BolKey")).toLongLong() + 1);
}

QString TestoBollaInUso(int32_t modello, const QString& erroreBlocco) {
    QString utente, computer;
    const qsizetype macchina = erroreBlocco.indexOf(QLatin1String(" on machine "));
    if (macchina >= 0) {
        const qsizetype user = erroreBlocco.indexOf(QLatin1String("user "));
        // In "locked by user ADMIN on machine PC07" the 5 skips "user " and the 12 below skips "
        // on machine ", giving ADMIN and PC07. Without " on machine " both names stay empty.
        const qsizetype inizio = user >= 0 ? user + 5 : 4;
        utente = erroreBlocco.mid(inizio, macchina - inizio);
        computer = erroreBlocco.mid(macchina + 12);
    }
    // The two names go in with one arg call, so a "%3" inside the user name is not taken for a
    // placeholder.
    return QStringLiteral("ATTENZIONE LA BOLLA  %1  E' IN USO DALL'UTENTE  %2  SUL PC  %3").arg(modello).arg(utente, computer);
}

void PreparaCartellaUtente() {
    // The print files go to the user's private working folder, never to a
    // drive root shared by everybody.
    stato::impostazioni.CartellaUtente = vk::withTrailingSlash(vk::workingFolder());
}

QStringList FileStampaDaCancellare() {
    if (!stato::modello.TipoDichiarazione.DicUtenteCod.isEmpty() && stato::stampa.FlagStampa == QLatin1String("I")) return {};
    if (stato::stampa.NomeFileStampa.trimmed().isEmpty()) return {};
    // Handed to the print command: it may still be copying it.
    if (stato::stampa.NomeFileStampa == stato::stampa.FileConsegnato) return {};
    return {stato::stampa.NomeFileStampa, stato::stampa.NomeFileStampa + QLatin1Char('~')};
}
