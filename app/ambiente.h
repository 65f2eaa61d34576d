#pragma once
// The working environment fixed at start-up, before any form is shown: the
// flow letter and the settings file from the command line, the company and
// its folders, the three databases opened in the default workspace and the
// catalogue table.

#include <QString>
#include <QStringList>

// The flow letter: "I" or "E" from the command line's first character, in
// either case ("I" when it is blank or the line is empty); empty for any
// other character, which names no flow.
QString FlussoDaRigaComando(const QString& rigaComando);

// The settings file: the command line from its third character on, or
// "VorkanIm.ini" in the program's folder; when that file is missing, the one
// in the Windows folder. Empty when neither exists.
QString FileIniDaRigaComando(const QString& rigaComando);
// The files looked for, in that order.
QStringList FileIniCercati(const QString& rigaComando);

// The constants every form relies on (the main window's load sets them).
void ImpostaCostanti();

enum class EsitoAvvio {
    Pronto,         // databases and catalogue open
    SenzaCatalogo,  // the catalogue table was refused: the window stays without a list
    Termina,        // the operator cancelled, or no settings file: the application ends
};

// Reads the settings, connects to the company's server when the settings name
// one ([BASE] SERVER, a PostgreSQL connection string), opens "dogana.mdb",
// "Completo.mdb" and "tabdog.mdb" (Retry and Cancel on each failure) and the
// catalogue table.
EsitoAvvio InizializzaAmbiente(const QString& rigaComando);

// The main window's caption for the company.
QString TitoloPrincipale();

// Closes the catalogue and drops the handles of "dogana.mdb" and "tabdog.mdb";
// "Completo.mdb" stays until the application ends.
void RilasciaDatabase();
