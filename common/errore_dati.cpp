/*
 * Turns error numbers and English texts of the database engine, of SQLite and of the PostgreSQL
 * library into Italian for the operator. ParoleErroreMotore chooses the path: server connection
 * errors go line by line through righeServer and rigaServer, while for other numbers paroleMotore
 * words the first line and the rest follows as it came. ParoleDannoArchivio words a finding of the
 * archive's check. These paths share traduci, which takes the first pattern in table order that
 * matches, so a specific pattern must stand before a general one that would also match.
 */
#include "common/errore_dati.h"

#include "platform/db/pg_engine.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace {

// One text an engine may give, as a pattern over its English words, and the
// words the operator reads: %1, %2 … take what the pattern captured.
struct Traduzione {
    // A regular expression: dots, brackets and question marks that belong to the message must be
    // escaped. Each plain pair of brackets takes the next placeholder number, so brackets used
    // just for grouping are written (?:...).
    const char* inglese;
    // Read as UTF-8. The placeholders may come in another order than the captures, or be left out
    // when the operator does not need that part.
    const char* italiano;
};

// The first pattern that matches the whole text, its Italian filled in.
std::optional<QString> traduci(const QString& testo, std::initializer_list<Traduzione> tabella) {
    for (const Traduzione& t : tabella) {
        // The added group makes the anchors hold for every alternative: without it "A|B" would
        // mean "starts with A" or "ends with B". The option lets .* run across line breaks, so a
        // message of several lines can still match as a whole.
        const QRegularExpression re(QLatin1String("^(?:") + QLatin1String(t.inglese) + QLatin1String(")$"),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(testo);
        if (!m.hasMatch()) continue;
        QString italiano = QString::fromUtf8(t.italiano);
        // The numbers are replaced from the highest down, so that "%1" could not eat the start of
        // a "%10". With no captures the last index is 0 and the loop does not run.
        for (int i = m.lastCapturedIndex(); i >= 1; --i) italiano.replace(QLatin1Char('%') + QString::number(i), m.captured(i));
        return italiano;
    }
    // An unknown text gives nothing, not the English text, so that each caller can choose its own
    // fallback.
    return std::nullopt;
}

// Why the server's library could not connect, or what the server answered:
// a clause that ends the library's sentence ("… non è riuscito: <clause>.")
// or, capitalised, stands as one of its own.
std::optional<QString> motivoServer(const QString& testo) {
    // The entry for a failed password must stay ahead of the one for any authentication method,
    // which would match it too and answer with "(autenticazione password)". In the general entry
    // the method is captured first and the user second, hence %2 before %1 in the Italian.
    return traduci(testo.trimmed(),
                   {
                       {"No such file or directory", "il server non è in ascolto su questo computer"},
                       {"Connection refused", "il server ha rifiutato il collegamento"},
                       {"Connection timed out|timeout expired", "il server non ha risposto entro il tempo di attesa"},
                       {"No route to host|Network is unreachable", "il server non è raggiungibile dalla rete"},
                       {"Name or service not known|nodename nor servname provided, or not known",
                        "il nome non è conosciuto nella rete"},
                       {"Temporary failure in name resolution", "il servizio dei nomi della rete non risponde"},
                       {"No address associated with hostname", "il nome non ha un indirizzo nella rete"},
                       {"Permission denied", "il sistema non consente l'accesso"},
                       {"Connection reset by peer|Broken pipe", "il collegamento si è interrotto"},
                       {"(?:FATAL|ERROR):\\s+password authentication failed for user \"(.*)\"",
                        "la password dell'utente %1 non è valida"},
                       {"(?:FATAL|ERROR):\\s+(\\w+) authentication failed for user \"(.*)\"",
                        "il server non ha riconosciuto l'utente %2 (autenticazione %1)"},
                       {"fe_sendauth: no password supplied",
                        "il server chiede una password e nessuna è stata trovata per questo utente"},
                       {"(?:FATAL|ERROR):\\s+database \"(.*)\" does not exist", "il database %1 non esiste"},
                       {"(?:FATAL|ERROR):\\s+role \"(.*)\" does not exist", "l'utente %1 non esiste sul server"},
                       {"(?:FATAL|ERROR):\\s+the database system is starting up", "il server si sta avviando"},
                       {"(?:FATAL|ERROR):\\s+the database system is shutting down", "il server si sta arrestando"},
                       {"(?:FATAL|ERROR):\\s+the database system is in recovery mode", "il server è in fase di ripristino"},
                       {"(?:FATAL|ERROR):\\s+the database system is not accepting connections",
                        "il server non accetta connessioni"},
                       {"(?:FATAL|ERROR):\\s+no pg_hba\\.conf entry for .*",
                        "la configurazione del server (pg_hba.conf) non consente questo accesso"},
                       {"(?:FATAL|ERROR):\\s+pg_hba\\.conf rejects connection for .*",
                        "la configurazione del server (pg_hba.conf) non consente questo accesso"},
                       {"(?:FATAL|ERROR):\\s+role \"(.*)\" is not permitted to log in",
                        "l'utente %1 non ha il permesso di collegarsi"},
                       {"(?:FATAL|ERROR):\\s+permission denied for database \"(.*)\"",
                        "l'utente non ha il permesso di collegarsi al database %1"},
                       {"(?:FATAL|ERROR):\\s+sorry, too many clients already",
                        "il server ha già tutti i collegamenti che consente"},
                       {"(?:FATAL|ERROR):\\s+remaining connection slots are reserved for .*",
                        "i collegamenti ancora liberi sul server sono riservati agli amministratori"},
                       {"(?:FATAL|ERROR):\\s+too many connections for role \"(.*)\"",
                        "l'utente %1 ha già tutti i collegamenti che il server gli consente"},
                       {"(?:FATAL|ERROR):\\s+too many connections for database \"(.*)\"",
                        "il database %1 ha già tutti i collegamenti che il server consente"},
                       {"(?:FATAL|ERROR):\\s+terminating connection due to administrator command",
                        "il server ha chiuso il collegamento per ordine dell'amministratore"},
                       {"server closed the connection unexpectedly|SSL SYSCALL error: EOF detected|"
                        "SSL connection has been closed unexpectedly",
                        "il server ha chiuso il collegamento inaspettatamente"},
                       {"received invalid response to SSL negotiation: .*",
                        "il server ha risposto in modo non valido alla richiesta di collegamento cifrato"},
                   });
}

// A sentence's end: its full stop, unless it has one.
QString frase(const QString& testo) {
    // A question mark counts as an end too, so a text that closes with one gets no full stop after
    // it.
    return testo.endsWith(QLatin1Char('.')) || testo.endsWith(QLatin1Char('?')) ? testo : testo + QLatin1Char('.');
}

// A line of the server's library: its Italian words, nothing for a line
// that only repeats the one before, the line as it is when unknown. A line
// that names where it failed and why reads as one sentence: the failure
// with its place, then the reason (the library's own when unknown).
std::optional<QString> rigaServer(const QString& riga) {
    const QString r = riga.trimmed();
    // The captures are: 1 the failure as a whole, 2 the socket, 3 the host, 4 the address in
    // brackets, 5 the port, 6 the host name that could not be resolved, 7 the direction of a
    // failed transfer, 8 the reason. A new pair of capturing brackets shifts the numbers used
    // below.
    static const QRegularExpression collegamento(
        QStringLiteral("^(connection to server (?:on socket \"(.*)\"|at \"(.*)\"(?: \\((.*)\\))?, port (\\d+)) failed|"
                       "could not translate host name \"(.*)\" to address|could not connect to server|"
                       "could not (receive data from|send data to) server): (.*)$"));
    if (const auto m = collegamento.match(r); m.hasMatch()) {
        // The first capture that holds text tells which form of the message matched; with none of
        // them it is the plain "could not connect to server". The address is added in brackets
        // only when the library gave one.
        const QString dove = !m.captured(2).isEmpty() ? QStringLiteral("Il collegamento al server sul socket %1 non è riuscito")
                                                            .arg(m.captured(2))
                             : !m.captured(3).isEmpty()
                                 ? QStringLiteral("Il collegamento al server %1%2 sulla porta %3 non è riuscito")
                                       .arg(m.captured(3),
                                            m.captured(4).isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.captured(4)),
                                            m.captured(5))
                             : !m.captured(6).isEmpty() ? QStringLiteral("Impossibile trovare l'indirizzo del server %1").arg(m.captured(6))
                             : m.captured(7) == QLatin1String("receive data from")
                                 ? QStringLiteral("La ricezione dei dati dal server non è riuscita")
                             : !m.captured(7).isEmpty() ? QStringLiteral("L'invio dei dati al server non è riuscito")
                                                        : QStringLiteral("Il collegamento al server non è riuscito");
        // Example: connection to server at "db1", port 5432 failed: Connection refused. It becomes
        // "Il collegamento al server db1 sulla porta 5432 non è riuscito: il server ha rifiutato
        // il collegamento." Both parts go into one arg call, so a "%2" inside the first is not
        // taken for a placeholder.
        return frase(QStringLiteral("%1: %2").arg(dove, motivoServer(m.captured(8)).value_or(m.captured(8).trimmed())));
    }
    // A reason on a line of its own becomes a sentence: "il server si sta avviando" turns into "Il
    // server si sta avviando."
    if (const auto motivo = motivoServer(r)) return frase(motivo->left(1).toUpper() + motivo->mid(1));
    // These translations are whole sentences with their own full stop, so they do not pass through
    // frase. They cover mostly faults in the connection string: invalid sslmode value: "x" gives
    // "Il valore "x" dell'opzione "sslmode" non è valido.", with the two captures swapped.
    if (const auto t = traduci(
            r, {
                   {"password retrieved from file \"(.*)\"", "La password usata è quella del file delle password %1."},
                   {"no connection to the server", "Nessun collegamento al server."},
                   {"missing \"=\" after \"(.*)\" in connection info string", "Manca \"=\" dopo \"%1\"."},
                   {"invalid connection option \"(.*)\"", "L'opzione \"%1\" non esiste."},
                   {"unterminated quoted string in connection info string", "Un apice non è chiuso."},
                   {"invalid integer value \"(.*)\" for connection option \"(.*)\"",
                    "Il valore \"%1\" dell'opzione \"%2\" non è un numero."},
                   {"invalid (\\w+) value: \"(.*)\"", "Il valore \"%2\" dell'opzione \"%1\" non è valido."},
                   {"invalid port number: \"(.*)\"", "Il numero di porta \"%1\" non è valido."},
                   {"invalid URI.*: \"(.*)\"", "L'indirizzo \"%1\" non è valido."},
               }))
        return t;
    // The rest of a message already told, and the library's advice after a
    // failed connection: the program's first line gives it.
    if (r.startsWith(QLatin1String("This probably means the server terminated abnormally")) ||
        r.startsWith(QLatin1String("before or while processing the request")) ||
        (r.startsWith(QLatin1String("Is the server running")) && r.endsWith(QLatin1Char('?'))) ||
        r == QLatin1String("DETAIL:  User does not have CONNECT privilege.") ||
        r == QLatin1String("DETAIL:  Hot standby mode is disabled."))
        return std::nullopt;
    // An unknown line comes back untrimmed and unchanged. This is also how the program's own
    // Italian lines, mixed with the library's, get through.
    return riga;
}

// A text of the program's own words with the server library's lines after
// them: those lines in Italian.
QString righeServer(const QString& testo) {
    QStringList righe;
    // A line that gives nullopt is left out altogether and leaves no empty line behind, while a
    // line that was blank from the start is kept.
    for (const QString& riga : testo.split(QLatin1Char('\n')))
        if (const auto r = rigaServer(riga)) righe << *r;
    return righe.join(QLatin1Char('\n'));
}

// The engine's words for the user and computer that hold what a change needs.
constexpr const char* kBloccatoDa = "Couldn't update; currently locked by user (.*) on machine (.*)";

// The words of the engine's own first line.
QString paroleMotore(int numero, const QString& testo) {
    using namespace vk::db;
    // What the engine said, kept after the program's words when they cannot
    // say it all: support reads it there.
    const auto conDettaglio = [&](const QString& parole) {
        // Without an engine text the phrase stands alone, which avoids an empty pair of brackets
        // at its end.
        return testo.isEmpty() ? parole : QStringLiteral("%1 (%2)").arg(parole, testo);
    };
    // Named constants and plain numbers share this switch, so two of them with the same value
    // would not compile. The program's phrases carry no full stop, because a detail in brackets or
    // further lines may follow them.
    switch (numero) {
    case errServerUnfit:  // the program's own words, but for the engine's "not supported"
        return QStringLiteral("Operazione non consentita su questo oggetto");
    case errBusy: {
        // The file held, named when the engine named it; on a server, the
        // user and computer whose save holds the company's turn.
        static const QRegularExpression file(QStringLiteral("^database is locked '(.*)'$"));
        // Tried first: when the engine names the file in quotes, the name goes after the phrase.
        // The pattern needs those quotes, so the bare "database is locked" does not match it.
        const auto m = file.match(testo);
        const QString parole = QStringLiteral("Archivio bloccato da un altro programma");
        if (m.hasMatch()) return QStringLiteral("%1: %2").arg(parole, m.captured(1));
        // Example: a text ending in "locked by user cassa on machine PC3" gives "Archivio bloccato
        // dall'utente cassa sul PC PC3".
        if (const auto chi = traduci(testo, {{kBloccatoDa, "Archivio bloccato dall'utente %1 sul PC %2"}})) return *chi;
        // The bare engine text says no more than the Italian phrase, so it is not repeated as a
        // detail; any other text is kept in brackets.
        return testo == QLatin1String("database is locked") ? parole : conDettaglio(parole);
    }
    case errLocked:
        // The same engine sentence as under errBusy, but here it is the data that is in use and
        // not the whole archive, so the Italian differs. When no user and computer can be read
        // from the text, the phrase speaks of another user and keeps the text as detail.
        return traduci(testo, {{kBloccatoDa, "Impossibile aggiornare: i dati sono in uso dall'utente %1 sul PC %2"}})
            .value_or(conDettaglio(QStringLiteral("Impossibile aggiornare: i dati sono in uso da un altro utente")));
    // A phrase returned without conDettaglio drops the engine's text. A case that should keep the
    // text for support has to go through conDettaglio.
    case errDuplicateKey:
        return QStringLiteral("Modifica non riuscita: i dati duplicherebbero una chiave già presente nell'archivio");
    case errNoCurrentRecord: return QStringLiteral("Nessuna riga corrente");
    case errFieldTooSmall: return QStringLiteral("Il campo è troppo piccolo per il dato inserito");
    case errUnknownColumn: return QStringLiteral("Colonna inesistente");
    case errUnknownTable:
        // The name is taken from between the quotes, and whatever the engine adds after the full
        // stop is accepted and dropped. The pattern still has to match to the end, hence the
        // closing .* in it.
        return traduci(testo, {{"The database engine cannot find the input table or query '(.*)'\\..*",
                                "Tabella o query \"%1\" inesistente nell'archivio"}})
            .value_or(conDettaglio(QStringLiteral("Tabella o query inesistente nell'archivio")));
    case errFileNotFound:
        return traduci(testo, {{"Could not find file '(.*)'\\.", "File \"%1\" non trovato"}})
            .value_or(conDettaglio(QStringLiteral("File non trovato")));
    case errBadFormat:
        // A text that begins with "Lo schema" is already Italian and is passed on whole by the
        // "%1" entry. Without that entry it would end up as a detail in brackets after the general
        // phrase.
        return traduci(testo, {{"Unrecognized database format '(.*)'\\.", "Il file \"%1\" non è un archivio della ditta"},
                               {"Unrecognized database format\\.", "Il file non è un archivio della ditta"},
                               {"(Lo schema .*)", "%1"}})
            .value_or(conDettaglio(QStringLiteral("Formato dell'archivio non riconosciuto")));
    case errDamaged:
        return traduci(testo, {{"The database file '(.*)' is damaged.*", "Il file dell'archivio \"%1\" è danneggiato"}})
            .value_or(conDettaglio(QStringLiteral("Archivio danneggiato")));
    case errRequired:
        return traduci(testo, {{"The field '(.*)' cannot contain a Null value\\.", "Il campo \"%1\" non può restare vuoto"}})
            .value_or(conDettaglio(QStringLiteral("Un campo obbligatorio è vuoto")));
    case errNotAnIndex:
        return traduci(testo, {{"'(.*)' is not an index in this table\\.", "\"%1\" non è un indice della tabella"}})
            .value_or(conDettaglio(QStringLiteral("Indice inesistente")));
    case errNoIndex: return QStringLiteral("Operazione non valida senza un indice corrente");
    case errNotInEdit: return QStringLiteral("Aggiornamento senza una modifica o un inserimento in corso");
    case errReadOnly: return QStringLiteral("Impossibile aggiornare: l'archivio è in sola lettura");
    case errNoTransaction: return QStringLiteral("Nessuna transazione in corso");
    // These texts come without the FATAL or ERROR prefix that motivoServer expects. The same
    // "permission denied for database" means there that the user may not connect, and here that
    // the CREATE permission is lacking, so the two tables must stay separate.
    case errNoPermission:
        // The server names what is closed to the user.
        return traduci(testo, {{"permission denied to create extension \"(.*)\"",
                                "Accesso non consentito a questo utente: per aggiungere al database l'estensione %1 gli "
                                "serve il permesso CREATE sul database"},
                               {"permission denied for database (.*)",
                                "Accesso non consentito a questo utente: gli manca il permesso CREATE sul database %1"},
                               {"permission denied for schema (.*)", "Accesso non consentito a questo utente sullo schema %1"},
                               {"permission denied for (?:table|relation) (.*)",
                                "Accesso non consentito a questo utente sulla tabella %1"},
                               {"permission denied for sequence (.*)",
                                "Accesso non consentito a questo utente sul contatore %1"},
                               {"must be owner of (?:table|relation) (.*)",
                                "Solo il proprietario della tabella %1 può modificarne la struttura"},
                               {"must be owner of schema (.*)", "Solo il proprietario dello schema %1 può modificarlo"}})
            .value_or(conDettaglio(QStringLiteral("Accesso non consentito a questo utente")));
    case 3001: return QStringLiteral("Argomento non valido");
    case 3159: return QStringLiteral("Segnalibro non valido");
    case 3420: return QStringLiteral("Oggetto non valido o non più disponibile");
    case 3421: return QStringLiteral("Errore di conversione del tipo di dato");
    // SQLite's own codes.
    case 1:
        // For a missing control file the extension's name is what stands between the last "/" and
        // ".control": a path ending in "/extension/citext.control" gives "citext". The other entry
        // finds the name directly in quotes, and both lead to the same advice.
        return traduci(testo, {{"(Lo schema .*)", "%1"},
                               // An extension the server's installation lacks.
                               {"could not open extension control file \".*/([^/]*)\\.control\": .*",
                                "L'estensione %1 non è installata sul server: installarla (pacchetto postgresql-contrib "
                                "della versione del server) e riprovare"},
                               {"extension \"(.*)\" is not available",
                                "L'estensione %1 non è installata sul server: installarla (pacchetto postgresql-contrib "
                                "della versione del server) e riprovare"}})
            .value_or(conDettaglio(QStringLiteral("Errore dell'archivio")));
    case 3: return QStringLiteral("Permesso di accesso all'archivio negato");
    case 4: return QStringLiteral("Operazione annullata dal motore dell'archivio");
    case 6: return QStringLiteral("Tabella bloccata da un'altra operazione in corso");
    case 7: return QStringLiteral("Memoria insufficiente");
    case 8: return QStringLiteral("Impossibile scrivere: l'archivio è in sola lettura");
    case 9: return conDettaglio(QStringLiteral("Operazione interrotta"));
    case 10: return QStringLiteral("Errore di lettura o scrittura sul disco");
    case 11: return QStringLiteral("Archivio danneggiato");
    case 13: return QStringLiteral("Disco pieno: spazio insufficiente per l'archivio");
    case 14: return conDettaglio(QStringLiteral("Impossibile aprire il file dell'archivio"));
    case 17: return QStringLiteral("La struttura dell'archivio è cambiata");
    case 18: return QStringLiteral("Dato troppo grande");
    case 19: return conDettaglio(QStringLiteral("Vincolo dell'archivio non rispettato"));
    case 20: return QStringLiteral("Tipo di dato non corrispondente");
    case 21: return conDettaglio(QStringLiteral("Uso improprio dell'archivio"));
    case 26: return QStringLiteral("Il file non è un archivio");
    // A number with no case of its own still keeps the engine's text in brackets, but the number
    // itself does not appear, so the caller has to show it if it is wanted.
    default: return conDettaglio(QStringLiteral("Errore imprevisto dell'archivio"));
    }
}

}  // namespace

QString ParoleDannoArchivio(const QString& riga) {
    // The check's first finding comes after the name of the file it is in.
    QString r = riga.trimmed();
    // The blanks after the heading include the line break, so "*** in database main ***" and a
    // finding on the next line leave just the finding. Without this step the anchored patterns
    // below would miss it, and the catch-all would take heading and finding together.
    static const QRegularExpression intestazione(QStringLiteral("^\\*\\*\\* in database \\w+ \\*\\*\\*\\s*"));
    r.remove(intestazione);
    // The last entry matches any text and must stay last, or it would hide the ones after it. In
    // the NULL entry the table name ends at the first dot: "NULL value in Clienti.Nome" names
    // column Nome of table Clienti.
    return traduci(r, {{"row (\\d+) missing from index (.*)", "La riga %1 manca nell'indice %2"},
                       {"wrong # of entries in index (.*)", "L'indice %1 non ha una voce per ogni riga della tabella"},
                       {"non-unique entry in index (.*)", "L'indice %1, che non ammette doppioni, ha voci doppie"},
                       {"NULL value in ([^.]*)\\.(.*)", "La colonna %2 della tabella %1 è vuota in una riga, e non può esserlo"},
                       {"CHECK constraint failed in (.*)", "Una riga della tabella %1 non rispetta una regola della tabella"},
                       {"Page (\\d+)(?::| is) never used", "La pagina %1 del file non è usata da nessuna tabella"},
                       {"(?:On tree page|Tree \\d+ page) (\\d+)(?: cell \\d+)?: (.*)", "La pagina %1 del file è danneggiata (%2)"},
                       {"Freelist: (.*)", "L'elenco delle pagine libere del file è danneggiato (%1)"},
                       {"(.*)", "Danno del file (%1)"}})
        .value_or(r);
}

QString ParoleErroreMotore(int numero, const QString& descrizione) {
    using namespace vk::db;
    const QString testo = descrizione.trimmed();
    switch (numero) {
    case errServerUnfit:
        // The engine's own English sentence leaves the switch here and gets its Italian from
        // paroleMotore. Any other text under this number is in the program's words and falls
        // through to the line-by-line treatment.
        if (testo.startsWith(QLatin1String("Operation is not supported"))) break;
        [[fallthrough]];
    case errServerUnreachable:
    case errServerLogin:
    case errServerDatabase:
    case errServerLost:
    case errServerPassword:
        // For the server errors the number only selects this path: the wording comes from the
        // lines of the text, which may mix the program's words with the library's.
        return righeServer(testo);
    default: break;
    }
    // The lines after the engine's first are the program's (where it stopped).
    const qsizetype fine = testo.indexOf(QLatin1Char('\n'));
    // The first line is cut off before translation because the patterns must match a text to its
    // end: with the program's lines still attached, many would fail or draw those lines into a
    // captured name.
    if (fine < 0) return paroleMotore(numero, testo);
    // The remainder starts with its own line break, so the two parts are joined without adding
    // one.
    return paroleMotore(numero, testo.left(fine)) + testo.mid(fine);
}
