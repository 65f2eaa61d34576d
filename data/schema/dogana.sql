-- Company database "dogana.mdb": declaration models, their catalogue and the
-- company's own tables.
--
-- Conventions of this file (read by the database layer):
--  * text widths are the fixed widths of the in-memory records. A longer value
--    is refused, so a width is never smaller than what the program writes.
--  * dates are REAL day numbers counted from 30/12/1899 (day 0 = no date).
--  * every column of a named index is NOT NULL with a default, because index
--    walks compare row values and must never meet a NULL.
--  * the tables have no declared primary key: rows are addressed by rowid.

-- Header of a declaration model (box A, boxes 1 to 30, freight strip, box-47 and declared totals), one row per model.
CREATE TABLE "ModelloBase" (
    -- model key, carried by every other row of the model in BolBaseRif
    "BolKey" INTEGER NOT NULL DEFAULT 0,
    -- flow letter I/E
    "BolImEx" VARCHAR(1) COLLATE NOCASE,
    -- catalogue code of the declaration type (as wide as TabellaModelli.DicCodice)
    "BolDichiarante" VARCHAR(20) COLLATE NOCASE,
    "BolDataDichiarazione" DATETIME,
    "BolDataAccettazione" DATETIME,
    "BolDataLimite" DATETIME,
    "BolGiorniLimite" INTEGER,
    "BolSezioneDoganale" VARCHAR(6) COLLATE NOCASE,
    "BolRiqSemplificata" VARCHAR(1) COLLATE NOCASE,
    "BolPreavviso" INTEGER,
    "BolDFS" VARCHAR(1) COLLATE NOCASE,
    -- simplified-procedure register: as wide as TabellaSerieSemplificata.SspCodice
    "BolSeriePS" VARCHAR(10) COLLATE NOCASE,
    "BolNumeroPS" INTEGER,
    "BolDataPS" DATETIME,
    "BolDestinatarioPS" VARCHAR(35) COLLATE NOCASE,
    "BolScaricoPS" INTEGER,
    "BolAWB1" VARCHAR(3) COLLATE NOCASE,
    "BolAWB2" VARCHAR(4) COLLATE NOCASE,
    "BolAWB3" VARCHAR(4) COLLATE NOCASE,
    -- kind letter: S, N, U, A or *
    "BolCumulativa" VARCHAR(1) COLLATE NOCASE,
    "BolDistinta" INTEGER,
    -- certificate code, as wide as a document code of ModelloDocAll
    "BolDocCod" VARCHAR(5) COLLATE NOCASE,
    -- width chosen: the four lines are joined into one box-44 line
    "BolDocDes1" VARCHAR(20) COLLATE NOCASE,
    "BolDocDes2" VARCHAR(20) COLLATE NOCASE,
    "BolDocDes3" VARCHAR(20) COLLATE NOCASE,
    "BolDocDes4" VARCHAR(20) COLLATE NOCASE,
    -- co-holder VAT number or fiscal code
    "BolCFPI1" VARCHAR(16) COLLATE NOCASE,
    "BolCFPI2" VARCHAR(16) COLLATE NOCASE,
    -- office-of-entry code, as long as the header field takes
    "BolRiq29C" VARCHAR(20) COLLATE NOCASE,
    "BolSpKmitt" INTEGER,
    "BolSpKdest" INTEGER,
    "BolSpKfatt" INTEGER,
    "BolSpKsped" INTEGER,
    "BolNostre" VARCHAR(45) COLLATE NOCASE,
    "BolADescrizione1" VARCHAR(23) COLLATE NOCASE,
    "BolADescrizione2" VARCHAR(23) COLLATE NOCASE,
    "BolADescrizione3" VARCHAR(23) COLLATE NOCASE,
    "BolADescrizione4" VARCHAR(23) COLLATE NOCASE,
    "Bol01Formulario" VARCHAR(3) COLLATE NOCASE,
    "Bol01Dichiarazione" VARCHAR(1) COLLATE NOCASE,
    "Bol01Transito" VARCHAR(5) COLLATE NOCASE,
    "Bol02SpeditorePiva" VARCHAR(16) COLLATE NOCASE,
    "Bol02Speditore1" VARCHAR(35) COLLATE NOCASE,
    "Bol02Speditore2" VARCHAR(35) COLLATE NOCASE,
    "Bol02Speditore3" VARCHAR(35) COLLATE NOCASE,
    "Bol02Speditore4" VARCHAR(35) COLLATE NOCASE,
    "Bol02Speditore5" VARCHAR(35) COLLATE NOCASE,
    "Bol03Casella1" VARCHAR(2) COLLATE NOCASE,
    "Bol03Casella2" VARCHAR(2) COLLATE NOCASE,
    "Bol04Distinta" VARCHAR(5) COLLATE NOCASE,
    -- article count: always a whole number, taken from a two-digit text
    "Bol05Articoli" INTEGER,
    -- package count: the box takes digits only
    "Bol06TotaleColli" INTEGER,
    "Bol08DestinatarioPiva" VARCHAR(16) COLLATE NOCASE,
    "Bol08Destinatario1" VARCHAR(35) COLLATE NOCASE,
    "Bol08Destinatario2" VARCHAR(35) COLLATE NOCASE,
    "Bol08Destinatario3" VARCHAR(35) COLLATE NOCASE,
    "Bol08Destinatario4" VARCHAR(35) COLLATE NOCASE,
    "Bol08Destinatario5" VARCHAR(35) COLLATE NOCASE,
    "Bol09Descrizione1" VARCHAR(23) COLLATE NOCASE,
    "Bol09Descrizione2" VARCHAR(35) COLLATE NOCASE,
    "Bol09Descrizione3" VARCHAR(35) COLLATE NOCASE,
    "Bol09Descrizione4" VARCHAR(35) COLLATE NOCASE,
    "Bol10PPrimaDestinazione" VARCHAR(3) COLLATE NOCASE,
    "Bol11PTransazione" VARCHAR(3) COLLATE NOCASE,
    "Bol12ElementiValore" REAL,
    "Bol13PAC" VARCHAR(6) COLLATE NOCASE,
    "Bol14DichiaranteTRap" INTEGER,
    "Bol14DichiarantePiva" VARCHAR(16) COLLATE NOCASE,
    "Bol14Dichiarante1" VARCHAR(33) COLLATE NOCASE,
    "Bol14Dichiarante2" VARCHAR(35) COLLATE NOCASE,
    "Bol14Dichiarante3" VARCHAR(35) COLLATE NOCASE,
    "Bol15PSpedizione" VARCHAR(17) COLLATE NOCASE,
    "Bol15CasellaA" VARCHAR(3) COLLATE NOCASE,
    "Bol15CasellaB" VARCHAR(2) COLLATE NOCASE,
    "Bol16POrigine" VARCHAR(17) COLLATE NOCASE,
    "Bol17PDestinazione" VARCHAR(17) COLLATE NOCASE,
    "Bol17CasellaA" VARCHAR(3) COLLATE NOCASE,
    "Bol17CasellaB" VARCHAR(2) COLLATE NOCASE,
    "Bol18Tipo" VARCHAR(7) COLLATE NOCASE,
    "Bol18MezzoPartenza" VARCHAR(28) COLLATE NOCASE,
    "Bol18Nazione" VARCHAR(3) COLLATE NOCASE,
    "Bol19Ctr" VARCHAR(1) COLLATE NOCASE,
    "Bol20ResaCoDice" VARCHAR(3) COLLATE NOCASE,
    "Bol20ResaLuogo" VARCHAR(28) COLLATE NOCASE,
    "Bol20ResaStato" VARCHAR(2) COLLATE NOCASE,
    "Bol21Tipo" VARCHAR(7) COLLATE NOCASE,
    "Bol21MezzoFrontiera" VARCHAR(31) COLLATE NOCASE,
    "Bol21Nazione" VARCHAR(3) COLLATE NOCASE,
    "Bol22MonetaFatturato" VARCHAR(3) COLLATE NOCASE,
    "Bol22ImportoFatturato" REAL,
    "Bol23Cambio" REAL,
    -- box 24 is stored one character per column
    "Bol24Transazione1" VARCHAR(1) COLLATE NOCASE,
    "Bol24Transazione2" VARCHAR(1) COLLATE NOCASE,
    "Bol25TrasportoFrontiera" VARCHAR(1) COLLATE NOCASE,
    "Bol26TrasportoInterno" VARCHAR(1) COLLATE NOCASE,
    "Bol27LuogoCarico" VARCHAR(17) COLLATE NOCASE,
    "Bol28Descrizione1" VARCHAR(35) COLLATE NOCASE,
    "Bol28Descrizione2" VARCHAR(35) COLLATE NOCASE,
    "Bol28Descrizione3" VARCHAR(35) COLLATE NOCASE,
    "Bol29UfficioUscita" VARCHAR(17) COLLATE NOCASE,
    "Bol30Localizzazione" VARCHAR(17) COLLATE NOCASE,
    -- two-character branch code
    "BolFilialeDiPartenza" VARCHAR(2) COLLATE NOCASE,
    "BolFilialeContabile" VARCHAR(2) COLLATE NOCASE,
    "BolContoDebitoG" VARCHAR(5) COLLATE NOCASE,
    "BolContoDebitoF" VARCHAR(5) COLLATE NOCASE,
    "BolScadPagG" DATETIME,
    "BolScadPagF" DATETIME,
    "BolAnticipo" REAL,
    "BolPagImp" REAL,
    "BolPagData" DATETIME,
    "BolTotaleLordo" REAL,
    "BolTotaleNetto" REAL,
    -- currency code: 3 digits, 2-letter ISO, CCR or EU
    "BolTotfattMoneta" VARCHAR(3) COLLATE NOCASE,
    "BolTotfattImporto" REAL,
    "BolTotaleImpA" REAL,
    "BolTotaleImpF" REAL,
    "BolTotaleImpG" REAL,
    "BolSubTotImp1" REAL,
    "BolSubTotPag1" VARCHAR(1) COLLATE NOCASE,
    "BolSubTotImp2" REAL,
    "BolSubTotPag2" VARCHAR(1) COLLATE NOCASE,
    "BolTotaleImp" REAL,
    "BolTotalePag" VARCHAR(1) COLLATE NOCASE,
    "BolTotQuadrArtic" INTEGER,
    "BolTotQuadrColli" INTEGER,
    "BolTotQuadrLordo" REAL,
    "BolTotQuadrNetto" REAL,
    "BolTotQuadrIIuni" REAL,
    "BolTotQuadrFatt" REAL,
    "BolTotQuadrNolo" REAL,
    "BolNumeroA7" INTEGER,
    "BolCinA7" VARCHAR(1) COLLATE NOCASE,
    "BolDataA7" DATETIME,
    "BolNumA93" INTEGER,
    "BolTNLordo" REAL,
    "BolTNNetto" REAL,
    -- airport code, as long as the freight-strip field
    "BolTNAptPt" VARCHAR(8) COLLATE NOCASE,
    "BolTNAptDs" VARCHAR(8) COLLATE NOCASE,
    "BolTNTotPrc" REAL,
    "BolTNTotMon" VARCHAR(3) COLLATE NOCASE,
    "BolTNTotImp" REAL,
    "BolTNExtMon" VARCHAR(3) COLLATE NOCASE,
    "BolTNExtImp" REAL,
    "BolTNItaMon" VARCHAR(3) COLLATE NOCASE,
    "BolTNItaImp" REAL,
    "BolTNCeeMon" VARCHAR(3) COLLATE NOCASE,
    "BolTNCeeImp" REAL,
    -- exemption number, as long as the header field
    "BolEsentN" VARCHAR(12) COLLATE NOCASE,
    "BolSpFiliale" VARCHAR(2) COLLATE NOCASE,
    "BolSpReparto" VARCHAR(5) COLLATE NOCASE,
    "BolSpPrefisso" VARCHAR(6) COLLATE NOCASE,
    "BolSpPratica" INTEGER,
    "Bol07Autorizzazione" VARCHAR(5) COLLATE NOCASE,
    "Bol07numero" INTEGER,
    -- check character of the box-7 number
    "Bol07CIN" VARCHAR(1) COLLATE NOCASE,
    -- series number: six digits and a blank
    "BolAutorPS" VARCHAR(7) COLLATE NOCASE,
    "BolDsk" VARCHAR(1) COLLATE NOCASE
);
-- One row per model key.
CREATE UNIQUE INDEX "ModelloBase_primaria" ON "ModelloBase" ("BolKey");
-- The declaration search's criteria: exporter, register and number, register date.
-- Named "ricerca_..." so that they are no index a Seek can choose.
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_dataregistro" ON "ModelloBase" ("BolDataPS");
-- The declaration search's orders, one per column of its grid that the
-- declaration itself holds: the column, then the key, so that a header click
-- reads its first rows (or its last) along the index instead of sorting
-- every declaration. The column's direction is given so that on a server
-- too a missing value comes first, as the search orders it; the key, never
-- missing, is left in the server's own order, as the search gives it. The
-- exporter's and the register's also find those criteria.
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_piva" ON "ModelloBase" ("Bol02SpeditorePiva" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_nome" ON "ModelloBase" ("Bol02Speditore1" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_datadichiarazione" ON "ModelloBase" ("BolDataDichiarazione" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_dataaccettazione" ON "ModelloBase" ("BolDataAccettazione" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_formulario" ON "ModelloBase" ("Bol01Formulario" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_dogana" ON "ModelloBase" ("BolSezioneDoganale" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_nazione15" ON "ModelloBase" ("Bol15CasellaA" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_nazione17" ON "ModelloBase" ("Bol17CasellaA" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_registro" ON "ModelloBase" ("BolSeriePS" ASC, "BolNumeroPS" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_dichiarante" ON "ModelloBase" ("Bol14DichiarantePiva" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_destinatario" ON "ModelloBase" ("Bol08Destinatario1" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_riferimento" ON "ModelloBase" ("Bol07numero" ASC, "BolKey");
CREATE INDEX IF NOT EXISTS "ricerca_ModelloBase_ordine_articoli" ON "ModelloBase" ("Bol05Articoli" ASC, "BolKey");

-- Articles of a model (boxes 31 to 46, packages, value build-up, containers), one row per article number 1 to 40.
CREATE TABLE "ModelloArticoli" (
    "BolSpKfatt" INTEGER,
    "BolSpKsped" INTEGER,
    "BolBaseRif" INTEGER NOT NULL DEFAULT 0,
    "BolCodColli1" VARCHAR(5) COLLATE NOCASE,
    "BolDesColli1" VARCHAR(15) COLLATE NOCASE,
    "BolQtaColli1" INTEGER,
    "BolCodColli2" VARCHAR(5) COLLATE NOCASE,
    "BolDesColli2" VARCHAR(15) COLLATE NOCASE,
    "BolQtaColli2" INTEGER,
    -- line widths leave room for the leading ~ of a compressed line
    "Bol31Descrizione1" VARCHAR(66) COLLATE NOCASE,
    "Bol31Descrizione2" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione3" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione4" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione5" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione6" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione7" VARCHAR(73) COLLATE NOCASE,
    "Bol31Descrizione8" VARCHAR(73) COLLATE NOCASE,
    "Bol32Articolo" INTEGER NOT NULL DEFAULT 0,
    "Bol33Taric8" VARCHAR(10) COLLATE NOCASE,
    "Bol33Taric2" VARCHAR(2) COLLATE NOCASE,
    "Bol33Addizionale1" VARCHAR(4) COLLATE NOCASE,
    "Bol33Addizionale2" VARCHAR(4) COLLATE NOCASE,
    "Bol34POrigineA" VARCHAR(3) COLLATE NOCASE,
    "Bol34POrigineB" VARCHAR(2) COLLATE NOCASE,
    "Bol35Lordo" REAL,
    "Bol36" VARCHAR(5) COLLATE NOCASE,
    "Bol37Regime" VARCHAR(4) COLLATE NOCASE,
    "Bol37RegimeSpeciale" VARCHAR(1) COLLATE NOCASE,
    "Bol38Netto" REAL,
    "Bol39Contingenti" VARCHAR(5) COLLATE NOCASE,
    "Bol40PrecAllibramento" VARCHAR(35) COLLATE NOCASE,
    "Bol40RegPrecedente" VARCHAR(35) COLLATE NOCASE,
    "Bol41SecondaUnita" REAL,
    "Bol42PrezzoArticolo" REAL,
    "Bol43MV" VARCHAR(1) COLLATE NOCASE,
    "Bol44Descrizione1" VARCHAR(73) COLLATE NOCASE,
    "Bol44Descrizione2" VARCHAR(93) COLLATE NOCASE,
    "Bol44Descrizione3" VARCHAR(93) COLLATE NOCASE,
    "Bol44Descrizione4" VARCHAR(73) COLLATE NOCASE,
    "Bol44Descrizione5" VARCHAR(73) COLLATE NOCASE,
    "BolCoDiceMS" VARCHAR(3) COLLATE NOCASE,
    "Bol45Aggiustamento" REAL,
    "BolValoreNolo" REAL,
    "Bol46ValoreStatistico" REAL,
    -- currency codes: 3 digits, 2-letter ISO, CCR or EU
    "BolAnFatMon" VARCHAR(3) COLLATE NOCASE,
    "BolANFatImp" REAL,
    "BolANFatCmb" REAL,
    "BolANExtMon" VARCHAR(3) COLLATE NOCASE,
    "BolANExtImp" REAL,
    "BolANExtCmb" REAL,
    -- S when the share was fixed by hand
    "BolANExtFrz" VARCHAR(1) COLLATE NOCASE,
    "BolANItaMon" VARCHAR(3) COLLATE NOCASE,
    "BolANItaImp" REAL,
    "BolANItaCmb" REAL,
    "BolANItaFrz" VARCHAR(1) COLLATE NOCASE,
    "BolANCeeMon" VARCHAR(3) COLLATE NOCASE,
    "BolANCeeImp" REAL,
    "BolANCeeCmb" REAL,
    "BolANCeeFrz" VARCHAR(1) COLLATE NOCASE,
    "BolANAggMon" VARCHAR(3) COLLATE NOCASE,
    "BolANAggImp" REAL,
    "BolANAggCmb" REAL,
    "BolANDetMon" VARCHAR(3) COLLATE NOCASE,
    "BolANDetImp" REAL,
    "BolANDetCmb" REAL,
    "BolANRapMon" VARCHAR(3) COLLATE NOCASE,
    "BolANRapImp" REAL,
    "BolANRapCmb" REAL,
    "BolCntNum" INTEGER,
    "BolCntSigla1" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla2" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla3" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla4" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla5" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla6" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla7" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla8" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla9" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla10" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla11" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla12" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla13" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla14" VARCHAR(11) COLLATE NOCASE,
    "BolCntSigla15" VARCHAR(11) COLLATE NOCASE
);
-- One row per model and article: rows are moved by delete-then-add and added only after a failed seek.
CREATE UNIQUE INDEX "ModelloArticoli_primaria" ON "ModelloArticoli" ("BolBaseRif", "Bol32Articolo");
-- The declaration search by tariff code.
CREATE INDEX IF NOT EXISTS "ricerca_ModelloArticoli_taric" ON "ModelloArticoli" ("Bol33Taric8");

-- Box-47 tax lines of an article (ten lines and their totals), one row per article.
CREATE TABLE "ModelloTributi" (
    "BolBaseRif" INTEGER NOT NULL DEFAULT 0,
    "Bol32Articolo" INTEGER NOT NULL DEFAULT 0,
    -- tax code plus the forcing mark S
    "Bol47Tributo1" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile1" REAL,
    "Bol47Aliquota1" REAL,
    "Bol47Importo1" REAL,
    "Bol47Pagamento1" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo1" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo2" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile2" REAL,
    "Bol47Aliquota2" REAL,
    "Bol47Importo2" REAL,
    "Bol47Pagamento2" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo2" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo3" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile3" REAL,
    "Bol47Aliquota3" REAL,
    "Bol47Importo3" REAL,
    "Bol47Pagamento3" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo3" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo4" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile4" REAL,
    "Bol47Aliquota4" REAL,
    "Bol47Importo4" REAL,
    "Bol47Pagamento4" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo4" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo5" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile5" REAL,
    "Bol47Aliquota5" REAL,
    "Bol47Importo5" REAL,
    "Bol47Pagamento5" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo5" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo6" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile6" REAL,
    "Bol47Aliquota6" REAL,
    "Bol47Importo6" REAL,
    "Bol47Pagamento6" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo6" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo7" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile7" REAL,
    "Bol47Aliquota7" REAL,
    "Bol47Importo7" REAL,
    "Bol47Pagamento7" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo7" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo8" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile8" REAL,
    "Bol47Aliquota8" REAL,
    "Bol47Importo8" REAL,
    "Bol47Pagamento8" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo8" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo9" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile9" REAL,
    "Bol47Aliquota9" REAL,
    "Bol47Importo9" REAL,
    "Bol47Pagamento9" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo9" VARCHAR(1) COLLATE NOCASE,
    "Bol47Tributo10" VARCHAR(4) COLLATE NOCASE,
    "Bol47Imponibile10" REAL,
    "Bol47Aliquota10" REAL,
    "Bol47Importo10" REAL,
    "Bol47Pagamento10" VARCHAR(1) COLLATE NOCASE,
    "Bol47Calcolo10" VARCHAR(1) COLLATE NOCASE,
    "Bol47TotaleImpA" REAL,
    "Bol47TotaleImpF" REAL,
    "Bol47TotaleImpG" REAL,
    "Bol47SubTotImp0" REAL,
    "Bol47SubTotPag0" VARCHAR(1) COLLATE NOCASE,
    "Bol47SubTotImp1" REAL,
    "Bol47SubTotPag1" VARCHAR(1) COLLATE NOCASE,
    "Bol47TotaleImp" REAL,
    "Bol47TotalePag" VARCHAR(1) COLLATE NOCASE
);
-- At most one row per article.
CREATE UNIQUE INDEX "ModelloTributi_primaria" ON "ModelloTributi" ("BolBaseRif", "Bol32Articolo");

-- Footer of a model (box B, boxes 48 to 54, box C, box J), one row per model.
CREATE TABLE "ModelloPiede" (
    "BolBaseRif" INTEGER NOT NULL DEFAULT 0,
    "Bol48DilazioniPagamento" VARCHAR(17) COLLATE NOCASE,
    "Bol49Magazzino" VARCHAR(16) COLLATE NOCASE,
    "BolScadTI" DATETIME,
    "BolMagazAl" DATETIME,
    "BolBDescrizione1" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione2" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione3" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione4" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione5" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione6" VARCHAR(60) COLLATE NOCASE,
    "BolBDescrizione7" VARCHAR(60) COLLATE NOCASE,
    "Bol50ObbligatoPiva" VARCHAR(16) COLLATE NOCASE,
    "Bol50Descrizione1" VARCHAR(47) COLLATE NOCASE,
    "Bol50Descrizione2" VARCHAR(47) COLLATE NOCASE,
    "Bol50Descrizione3" VARCHAR(47) COLLATE NOCASE,
    "Bol50Rappresentante" VARCHAR(38) COLLATE NOCASE,
    "Bol50Luogo" VARCHAR(38) COLLATE NOCASE,
    "BolCDescrizione1" VARCHAR(23) COLLATE NOCASE,
    "BolCDescrizione2" VARCHAR(23) COLLATE NOCASE,
    "BolCDescrizione3" VARCHAR(23) COLLATE NOCASE,
    "BolCDescrizione4" VARCHAR(23) COLLATE NOCASE,
    "BolCDescrizione5" VARCHAR(23) COLLATE NOCASE,
    "Bol51Ufficio1" VARCHAR(12) COLLATE NOCASE,
    "Bol51Ufficio2" VARCHAR(12) COLLATE NOCASE,
    "Bol51Ufficio3" VARCHAR(12) COLLATE NOCASE,
    "Bol51Ufficio4" VARCHAR(12) COLLATE NOCASE,
    "Bol51Ufficio5" VARCHAR(12) COLLATE NOCASE,
    "Bol51Ufficio6" VARCHAR(12) COLLATE NOCASE,
    "Bol52Garanzia" VARCHAR(43) COLLATE NOCASE,
    "Bol52Garanzia2" VARCHAR(43) COLLATE NOCASE,
    "Bol52GaranziaCoDice" VARCHAR(2) COLLATE NOCASE,
    "Bol53UfficioDestinazione" VARCHAR(23) COLLATE NOCASE,
    "Bol54Firma1" VARCHAR(25) COLLATE NOCASE,
    "Bol54Firma2" VARCHAR(25) COLLATE NOCASE,
    "Bol54Firma3" VARCHAR(25) COLLATE NOCASE,
    "Bol54Firma4" VARCHAR(25) COLLATE NOCASE,
    "Bol54Firma5" VARCHAR(25) COLLATE NOCASE,
    "Bol54Luogo" VARCHAR(18) COLLATE NOCASE,
    "BolJriga1" VARCHAR(49) COLLATE NOCASE,
    "BolJriga2" VARCHAR(49) COLLATE NOCASE,
    "BolJriga3" VARCHAR(49) COLLATE NOCASE,
    "BolJriga4" VARCHAR(49) COLLATE NOCASE,
    "BolJriga5" VARCHAR(49) COLLATE NOCASE,
    "BolJriga6" VARCHAR(49) COLLATE NOCASE,
    "BolJriga7" VARCHAR(49) COLLATE NOCASE
);
-- One footer per model, created with its header.
CREATE UNIQUE INDEX "ModelloPiede_primaria" ON "ModelloPiede" ("BolBaseRif");

-- Documents produced for an article (up to 15 slots), one row per article.
CREATE TABLE "ModelloDocAll" (
    "BolBaseRif" INTEGER NOT NULL DEFAULT 0,
    "BolBaseArt" INTEGER NOT NULL DEFAULT 0,
    "BolDocNum" INTEGER,
    "BolDocCod1" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz1" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno1" INTEGER,
    "BolDocDes1" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta1" REAL,
    "BolDocUM1" VARCHAR(3) COLLATE NOCASE,
    -- flags are one character: 0, 1 or empty above the count
    "BolDocFlgD1" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP1" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod2" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz2" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno2" INTEGER,
    "BolDocDes2" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta2" REAL,
    "BolDocUM2" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD2" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP2" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod3" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz3" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno3" INTEGER,
    "BolDocDes3" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta3" REAL,
    "BolDocUM3" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD3" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP3" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod4" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz4" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno4" INTEGER,
    "BolDocDes4" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta4" REAL,
    "BolDocUM4" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD4" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP4" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod5" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz5" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno5" INTEGER,
    "BolDocDes5" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta5" REAL,
    "BolDocUM5" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD5" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP5" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod6" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz6" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno6" INTEGER,
    "BolDocDes6" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta6" REAL,
    "BolDocUM6" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD6" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP6" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod7" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz7" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno7" INTEGER,
    "BolDocDes7" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta7" REAL,
    "BolDocUM7" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD7" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP7" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod8" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz8" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno8" INTEGER,
    "BolDocDes8" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta8" REAL,
    "BolDocUM8" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD8" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP8" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod9" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz9" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno9" INTEGER,
    "BolDocDes9" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta9" REAL,
    "BolDocUM9" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD9" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP9" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod10" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz10" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno10" INTEGER,
    "BolDocDes10" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta10" REAL,
    "BolDocUM10" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD10" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP10" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod11" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz11" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno11" INTEGER,
    "BolDocDes11" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta11" REAL,
    "BolDocUM11" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD11" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP11" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod12" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz12" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno12" INTEGER,
    "BolDocDes12" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta12" REAL,
    "BolDocUM12" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD12" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP12" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod13" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz13" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno13" INTEGER,
    "BolDocDes13" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta13" REAL,
    "BolDocUM13" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD13" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP13" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod14" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz14" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno14" INTEGER,
    "BolDocDes14" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta14" REAL,
    "BolDocUM14" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD14" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP14" VARCHAR(1) COLLATE NOCASE,
    "BolDocCod15" VARCHAR(5) COLLATE NOCASE,
    "BolDocNaz15" VARCHAR(2) COLLATE NOCASE,
    "BolDocAnno15" INTEGER,
    "BolDocDes15" VARCHAR(20) COLLATE NOCASE,
    "BolDocQta15" REAL,
    "BolDocUM15" VARCHAR(3) COLLATE NOCASE,
    "BolDocFlgD15" VARCHAR(1) COLLATE NOCASE,
    "BolDocFlgP15" VARCHAR(1) COLLATE NOCASE
);
-- At most one row per article.
CREATE UNIQUE INDEX "ModelloDocAll_primaria" ON "ModelloDocAll" ("BolBaseRif", "BolBaseArt");

-- Catalogue of declaration types per flow: name, keys of the two model headers, options and field-selection masks.
CREATE TABLE "TabellaModelli" (
    "DicImEx" VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    "DicCodice" VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    "DicNome" VARCHAR(30) COLLATE NOCASE,
    -- model keys kept as doubles, readers round them
    "DicBolla" REAL,
    "DicDistinta" REAL,
    "DicAutorizzazione" VARCHAR(5) COLLATE NOCASE,
    -- a full register code (the page lets 9 be typed)
    "DicSerieSemplificata" VARCHAR(10) COLLATE NOCASE,
    "DicUtenteCod" INTEGER,
    "DicUtenteDes" VARCHAR(12) COLLATE NOCASE,
    "DicAWB" VARCHAR(1) COLLATE NOCASE,
    -- width chosen: written by other programs of the suite, only listed here
    "DicDay" VARCHAR(10) COLLATE NOCASE,
    -- one character per form field
    "CmpTesta" VARCHAR(100) COLLATE NOCASE,
    "CmpCorpo" VARCHAR(100) COLLATE NOCASE,
    "CmpPiede" VARCHAR(100) COLLATE NOCASE
);
-- One row per flow and code.
CREATE UNIQUE INDEX "TabellaModelli_primaria" ON "TabellaModelli" ("DicImEx", "DicCodice");
-- The catalogue listed by name: the search by the beginning of a name and the list's order.
CREATE INDEX IF NOT EXISTS "ricerca_TabellaModelli_nome" ON "TabellaModelli" ("DicImEx", "DicNome", "DicCodice");

-- Customs outcome of a declaration as received by the suite, only read here.
CREATE TABLE "BollaEsito" (
    "BolBaseRif" INTEGER,
    "BolEdiEsitoNum" INTEGER,
    -- width chosen: release code, filled outside this program
    "BolEdiSvincoloCod" VARCHAR(10) COLLATE NOCASE,
    -- movement reference number: 18 characters
    "BolEdiMRN" VARCHAR(18) COLLATE NOCASE
);
-- The declaration search joins the outcome rows of each listed model.
CREATE INDEX IF NOT EXISTS "ricerca_BollaEsito_modello" ON "BollaEsito" ("BolBaseRif");
-- The search sorted by a column of the latest outcome: its first and last rows found by walking
-- the outcomes in that column's order (a missing value first, as the list puts it ascending), the
-- ties in the declarations' order, rather than by sorting every declaration listed.
CREATE INDEX IF NOT EXISTS "ricerca_BollaEsito_esito" ON "BollaEsito" ("BolEdiEsitoNum" ASC, "BolBaseRif");
CREATE INDEX IF NOT EXISTS "ricerca_BollaEsito_svincolo" ON "BollaEsito" ("BolEdiSvincoloCod" ASC, "BolBaseRif");
CREATE INDEX IF NOT EXISTS "ricerca_BollaEsito_mrn" ON "BollaEsito" ("BolEdiMRN" ASC, "BolBaseRif");

-- Declared totals and freight of a model, forced by the squaring pop-up (its only writer).
CREATE TABLE "BollaBase" (
    -- model key, as in ModelloBase
    "BolKey" INTEGER NOT NULL DEFAULT 0,
    "BolTotQuadrArtic" INTEGER,
    "BolTotQuadrColli" INTEGER,
    "BolTotQuadrLordo" REAL,
    "BolTotQuadrNetto" REAL,
    "BolTotQuadrIIuni" REAL,
    "BolTotQuadrFatt" REAL,
    "BolTotQuadrNolo" REAL,
    "BolTNTotImp" REAL,
    "BolTNExtImp" REAL,
    "BolTNItaImp" REAL,
    "BolTNCeeImp" REAL
);
-- One row per model key.
CREATE UNIQUE INDEX "BollaBase_primaria" ON "BollaBase" ("BolKey");

-- Registers (series) of the simplified procedure.
CREATE TABLE "TabellaSerieSemplificata" (
    -- as long as the register field of the dialogs
    "SspCodice" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- width chosen: the catalogue lists 30 characters of it
    "SspDescrizione" VARCHAR(30) COLLATE NOCASE,
    -- printed as six digits
    "SspMeccanogNum" INTEGER,
    -- check character of that number
    "SspMeccanogCin" VARCHAR(1) COLLATE NOCASE,
    -- S: hidden from the export register list
    "SspCarScar" VARCHAR(1) COLLATE NOCASE
);
-- One row per register code.
CREATE UNIQUE INDEX "TabellaSerieSemplificata_primaria" ON "TabellaSerieSemplificata" ("SspCodice");

-- Customs debit (deferment) accounts of the office and of its clients.
CREATE TABLE "TabellaFidi" (
    "CODICE" VARCHAR(16) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(35) COLLATE NOCASE,
    -- client number, 0 for the office's own account
    "Cliente" INTEGER,
    "ObbligPI" VARCHAR(16) COLLATE NOCASE,
    "ObbligR1" VARCHAR(47) COLLATE NOCASE,
    "ObbligR2" VARCHAR(47) COLLATE NOCASE,
    "ObbligR3" VARCHAR(47) COLLATE NOCASE,
    "ObbligRap" VARCHAR(38) COLLATE NOCASE,
    -- 0 = no limit
    "Validita1" DATETIME,
    "Validita2" DATETIME,
    "Massimale" REAL,
    -- 0 none, 1 deferred by days, 2 periodic, 3 periodic deferred
    "TipoPagamentoG" INTEGER,
    -- days of deferment: a whole number of up to three digits
    "GiorniDiffG" INTEGER,
    "CodFidoG" VARCHAR(5) COLLATE NOCASE,
    -- DAL, AL and IL days, two digits each
    "ScadenzaG1" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaG2" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaG3" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaG4" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaG5" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaG6" VARCHAR(6) COLLATE NOCASE,
    "TipoPagamentoF" INTEGER,
    "GiorniDiffF" INTEGER,
    "CodFidoF" VARCHAR(5) COLLATE NOCASE,
    "ScadenzaF1" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaF2" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaF3" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaF4" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaF5" VARCHAR(6) COLLATE NOCASE,
    "ScadenzaF6" VARCHAR(6) COLLATE NOCASE
);
-- One row per account code.
CREATE UNIQUE INDEX "TabellaFidi_primaria" ON "TabellaFidi" ("CODICE");

-- Customs warehouses of the company, open to every client or owned by one.
CREATE TABLE "TabellaDepositi" (
    "CODICE" VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(35) COLLATE NOCASE,
    -- owning client, 0 = any client
    "Cliente" INTEGER,
    -- regime digits 0-9 and N for no C7 message
    "Regimi" VARCHAR(11) COLLATE NOCASE
);
-- One row per warehouse code.
CREATE UNIQUE INDEX "TabellaDepositi_primaria" ON "TabellaDepositi" ("CODICE");

-- Coded mentions: eight ready lines for box 31 and five for box 44.
CREATE TABLE "TabellaMenzioni" (
    "MenzCodice" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- widths leave room for the leading ~ of a compressed line
    "Menz31Descrizione1" VARCHAR(66) COLLATE NOCASE,
    "Menz31Descrizione2" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione3" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione4" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione5" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione6" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione7" VARCHAR(73) COLLATE NOCASE,
    "Menz31Descrizione8" VARCHAR(73) COLLATE NOCASE,
    "Menz44Descrizione1" VARCHAR(73) COLLATE NOCASE,
    "Menz44Descrizione2" VARCHAR(93) COLLATE NOCASE,
    "Menz44Descrizione3" VARCHAR(93) COLLATE NOCASE,
    "Menz44Descrizione4" VARCHAR(73) COLLATE NOCASE,
    "Menz44Descrizione5" VARCHAR(73) COLLATE NOCASE
);
-- One row per mention code.
CREATE UNIQUE INDEX "TabellaMenzioni_primaria" ON "TabellaMenzioni" ("MenzCodice");

-- Tariff codes used for each client's goods.
CREATE TABLE "TARICCLI" (
    "TcCliente" INTEGER NOT NULL DEFAULT 0,
    "TcTaric" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- Each pair once: writers seek it before adding.
CREATE UNIQUE INDEX "TARICCLI_primaria" ON "TARICCLI" ("TcCliente", "TcTaric");

-- Last position, size and window state of the resizable list forms, one row per form name.
CREATE TABLE "LayOut" (
    -- a form name has at most 40 characters
    "MkNome" VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    -- twips, written as single-precision numbers
    "MkLeft" REAL,
    "MkTop" REAL,
    "MkWidth" REAL,
    "MkHeight" REAL,
    -- 0 normal, 1 minimised, 2 maximised
    "MkStato" INTEGER
);
-- One row per form.
CREATE UNIQUE INDEX "LayOut_primaria" ON "LayOut" ("MkNome");
