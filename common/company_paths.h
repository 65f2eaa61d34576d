#pragma once
// Where a company's databases are, as its settings file says: the folders
// and the company code joined the way the start-up joins them, and the
// server that holds the company instead, when the settings name one. One
// reading for the application and the tools.
#include <QString>

struct PercorsiAzienda {
    QString ditta;            // BASE DITTA
    QString cartellaDati;     // PATH DIRINI, or the settings file's folder when blank; ends with "/"
    QString dogana;           // DIRINI / DITTA / "dogana.mdb"
    QString completo;         // COMPLETO / DITTA / "Completo.mdb" (relative when COMPLETO is blank)
    QString tabdog;           // DIRINI / "tabdog.mdb"
    QString cartellaAbbPrt;   // PATH ABBPRT, or DIRINI when blank; ends with "/"
    QString abbPrt;           // ABBPRT + "AbbPrtIM.mdb"
    QString server;           // BASE SERVER: a PostgreSQL connection string; empty for the files
    // What the settings file fails to say for the paths to be made (the
    // section and the key missing or wrong), for the operator; empty when
    // the paths are sound.
    QString errore;
};

PercorsiAzienda LeggiPercorsiAzienda(const QString& fileIni);
