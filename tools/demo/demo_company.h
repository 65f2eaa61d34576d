#pragma once
// The demo company: a complete working environment in one folder (or its
// databases on a server and its settings in the folder), made for trying the
// application and for tests that need real reference data.
//
//   FOLDER/VorkanIm.ini                 the settings file
//   FOLDER/dati/                        PATH DIRINI: tabdog.mdb, PRTDOG.BAT
//   FOLDER/dati/DEMO/dogana.mdb         the company's models
//   FOLDER/anagrafiche/DEMO/Completo.mdb  PATH COMPLETO: master data
//   FOLDER/stampanti/AbbPrtIM.mdb       PATH ABBPRT: printer associations
#include <QString>

// Company code of the demo company (BASE DITTA).
inline const QString DittaDemo = QStringLiteral("DEMO");

// Where the demo company puts its files inside a folder. Folders end with "/"
// as the settings file holds them; every path is absolute.
struct PercorsiDemo {
    QString fileIni;
    QString cartellaDati;       // PATH DIRINI
    QString cartellaCompleto;   // PATH COMPLETO
    QString cartellaAbbPrt;     // PATH ABBPRT
    QString dogana;             // DIRINI + DITTA + "/dogana.mdb"
    QString completo;           // COMPLETO + DITTA + "/Completo.mdb"
    QString tabdog;             // DIRINI + "tabdog.mdb"
    QString abbPrt;             // ABBPRT + "AbbPrtIM.mdb"
    QString prtDog;             // DIRINI + "PRTDOG.BAT", the raw print hand-off
};
PercorsiDemo percorsiAziendaDemo(const QString& folder);

// Creates the demo company in folder (made when missing): the settings file
// with every key the start-up and printing read, the folders, the four
// databases with their schema and reference data, and the print hand-off.
// Never overwrites: when the settings file, a database or the hand-off
// script is already there, nothing is touched and false is returned with an
// Italian message. A failure half-way removes what this call made.
//
// With a server (a PostgreSQL connection string) the four databases are made
// as schemas of that database instead, which must hold none of them yet, and
// the settings file names the server ([BASE] SERVER); the folder then holds
// the settings and the data folder with the print hand-off. The rows are
// written in one transaction; a failure removes the schemas made, leaving
// the server's database as it was.
//
// dichiarazioni > 0 (on the files only) adds that many declarations of the
// import model after the demo's own, as the declaration search's benchmarks
// generate them (tools/demo/bolle_generate.h): a company of an office's size.
bool creaAziendaDemo(const QString& folder, QString* errore = nullptr, const QString& server = QString(),
                     int dichiarazioni = 0);
