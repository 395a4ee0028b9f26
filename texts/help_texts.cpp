/*
 * Supplies the five-step help guide: button captions, a body text for each step and a numbered
 * label naming the sections it covers. A step number from 0 to 4 ties everything together,
 * selecting an entry in kMain, one in kNotes and a list of section keys. The body joins the first
 * two, and the label turns the keys into names through ClientTexts. The captions come from
 * kMainStrings as references, while bodies and labels are new strings. Reordering the steps means
 * moving the descriptions, the cautions and the section keys alike, since just their positions
 * connect them.
 */
#include "texts/help_texts.h"

#include "texts/client_texts.h"

namespace carrimo {

namespace {

// Storage order PT ES GL CA EU GB FR DE IT NL GA SV DA FI NB. Main entries: 0 title, 1 next,
// 2 previous, 3 finish, 4..8 the descriptions of steps 0..4.
constexpr NumberedTable<9> kMain{{{
    // PT
    {
        "Como utilizar",
        "Seguinte",
        "Anterior",
        "Concluir",
        "Início: resumo dos últimos 30 dias, gráficos por carga e indicadores financeiros quando autorizados.\n\n"
        "Agenda: pesquise por estado, datas ou texto. Abra um frete para consultar os seus detalhes.",
        "Pesquise os preços combinados por origem, destino, carga ou número e selecione uma linha.\n\n"
        "Indique quantidade, número de fretes, guia, contactos e data. A data sugerida é o próximo dia útil, sem sábado ou domingo.\n\n"
        "Pedidos fora do combinado devem ser tratados com o transportador.",
        "Pesquisa de rascunhos: continue, altere ou cancele um pedido ainda não confirmado.\n\n"
        "Confirmar envia o pedido como Requerido e impede novas alterações. Registado significa que o transportador o copiou para a agenda.\n\n"
        "No histórico, consulte o frete e os documentos relacionados. A factura aparece quando existe e o acesso é de nível 7.",
        "Conta Corrente: escolha as datas para consultar movimentos, saldo anterior e saldo final em EUR.\n\n"
        "Documentos em Dívida: consulte os documentos pendentes e o saldo acumulado. O ícone do documento abre a segunda via.\n\n"
        "Os dados pertencem ao cliente e à empresa do login.",
        "Inteligência Artificial: envie perguntas na língua escolhida e consulte as respostas e perguntas anteriores.\n\n"
        "Definições: escolha a língua, o acesso biométrico e os avisos de atualização. A mudança de língua aplica-se imediatamente.\n\n"
        "Use a seta de voltar para regressar sem perder a navegação.",
    },
    // ES
    {
        "Cómo usar",
        "Siguiente",
        "Anterior",
        "Finalizar",
        "Inicio: resumen de los últimos 30 días, gráficos por carga e indicadores financieros cuando estén autorizados.\n\n"
        "Agenda: busque por estado, fechas o texto. Abra un porte para consultar sus detalles.",
        "Busque los precios acordados por origen, destino, carga o número y seleccione una línea.\n\n"
        "Indique cantidad, número de portes, carta de porte, contactos y fecha. La fecha sugerida es el siguiente día hábil, sin sábado ni domingo.\n\n"
        "Los pedidos fuera de lo acordado deben tratarse con el transportista.",
        "Búsqueda de borradores: continúe, modifique o cancele un pedido aún no confirmado.\n\n"
        "Confirmar envía el pedido como Solicitado e impide nuevos cambios. Registrado significa que el transportista lo ha copiado en la agenda.\n\n"
        "En el historial, consulte el porte y los documentos relacionados. La factura aparece cuando existe y el acceso es de nivel 7.",
        "Cuenta Corriente: elija las fechas para consultar movimientos, saldo anterior y saldo posterior en EUR.\n\n"
        "Documentos Pendientes: consulte los documentos pendientes y el saldo acumulado. El icono del documento abre el duplicado.\n\n"
        "Los datos pertenecen al cliente y a la empresa del inicio de sesión.",
        "Inteligencia Artificial: envíe preguntas en el idioma elegido y consulte las respuestas y preguntas anteriores.\n\n"
        "Ajustes: elija el idioma, el acceso biométrico y los avisos de actualización. El cambio de idioma se aplica de inmediato.\n\n"
        "Use la flecha de volver para regresar sin perder la navegación.",
    },
    // GL
    {
        "Como usar",
        "Seguinte",
        "Anterior",
        "Rematar",
        "Inicio: resumo dos últimos 30 días, gráficos por carga e indicadores financeiros cando estean autorizados.\n\n"
        "Axenda: busque por estado, datas ou texto. Abra un porte para consultar os seus detalles.",
        "Busque os prezos acordados por orixe, destino, carga ou número e seleccione unha liña.\n\n"
        "Indique cantidade, número de portes, guía, contactos e data. A data suxerida é o seguinte día hábil, sen sábado nin domingo.\n\n"
        "Os pedidos fóra do acordado deben tratarse co transportista.",
        "Busca de borradores: continúe, modifique ou cancele un pedido aínda non confirmado.\n\n"
        "Confirmar envía o pedido como Solicitado e impide novos cambios. Rexistrado significa que o transportista o copiou na axenda.\n\n"
        "No historial, consulte o porte e os documentos relacionados. A factura aparece cando existe e o acceso é de nivel 7.",
        "Conta Corrente: escolla as datas para consultar movementos, saldo anterior e saldo posterior en EUR.\n\n"
        "Documentos Pendentes: consulte os documentos pendentes e o saldo acumulado. A icona do documento abre o duplicado.\n\n"
        "Os datos pertencen ao cliente e á empresa do inicio de sesión.",
        "Intelixencia Artificial: envíe preguntas no idioma escollido e consulte as respostas e preguntas anteriores.\n\n"
        "Axustes: escolla o idioma, o acceso biométrico e os avisos de actualización. O cambio de idioma aplícase de inmediato.\n\n"
        "Use a frecha de volver para regresar sen perder a navegación.",
    },
    // CA
    {
        "Com s’utilitza",
        "Següent",
        "Anterior",
        "Finalitza",
        "Inici: resum dels últims 30 dies, gràfics per càrrega i indicadors financers quan estiguin autoritzats.\n\n"
        "Agenda: cerqueu per estat, dates o text. Obriu una expedició per consultar-ne els detalls.",
        "Cerqueu els preus acordats per origen, destinació, càrrega o número i seleccioneu una línia.\n\n"
        "Indiqueu la quantitat, el nombre d’expedicions, la carta de port, els contactes i la data. La data suggerida és el dia laborable següent, sense dissabte ni diumenge.\n\n"
        "Les sol·licituds fora de l’acordat s’han de tractar amb el transportista.",
        "Cerca d’esborranys: continueu, modifiqueu o cancel·leu una sol·licitud encara no confirmada.\n\n"
        "Confirmar envia la sol·licitud com a Sol·licitat i impedeix nous canvis. Registrat vol dir que el transportista l’ha copiada a l’agenda.\n\n"
        "A l’historial, consulteu l’expedició i els documents relacionats. La factura apareix quan existeix i l’accés és de nivell 7.",
        "Compte Corrent: trieu les dates per consultar moviments, saldo anterior i saldo final en EUR.\n\n"
        "Documents Pendents: consulteu els documents pendents i el saldo acumulat. La icona del document n’obre el duplicat.\n\n"
        "Les dades pertanyen al client i a l’empresa de l’inici de sessió.",
        "Intel·ligència Artificial: envieu preguntes en l’idioma triat i consulteu les respostes i preguntes anteriors.\n\n"
        "Ajustos: trieu l’idioma, l’accés biomètric i els avisos d’actualització. El canvi d’idioma s’aplica immediatament.\n\n"
        "Utilitzeu la fletxa d’enrere per tornar sense perdre la navegació.",
    },
    // EU
    {
        "Nola erabili",
        "Hurrengoa",
        "Aurrekoa",
        "Amaitu",
        "Hasiera: azken 30 egunetako laburpena, karga motaren araberako grafikoak eta finantza-adierazleak, baimenduta daudenean.\n\n"
        "Agenda: bilatu egoeraren, daten edo testuaren arabera. Ireki garraio bat haren xehetasunak ikusteko.",
        "Bilatu adostutako prezioak jatorriaren, helmugaren, kargaren edo zenbakiaren arabera, eta hautatu lerro bat.\n\n"
        "Adierazi kantitatea, garraio kopurua, gida, kontaktuak eta data. Iradokitako data hurrengo laneguna da, larunbata eta igandea kanpo.\n\n"
        "Adostutakotik kanpoko eskaerak garraiolariarekin kudeatu behar dira.",
        "Zirriborroen bilaketa: jarraitu, aldatu edo baliogabetu oraindik berretsi gabeko eskaera bat.\n\n"
        "Berretsi aukerak eskaera Eskatua egoeran bidaltzen du, eta ez du aldaketa gehiagorik uzten. Erregistratua esan nahi du garraiolariak agendara kopiatu duela.\n\n"
        "Historialean, kontsultatu garraioa eta harekin lotutako agiriak. Faktura dagoenean eta sarbidea 7. mailakoa denean agertzen da.",
        "Kontu korrontea: aukeratu datak mugimenduak, aurreko saldoa eta amaierako saldoa EUR-tan ikusteko.\n\n"
        "Ordaintzeke dauden agiriak: kontsultatu zain dauden agiriak eta saldo metatua. Agiriaren ikonoak bigarren kopia irekitzen du.\n\n"
        "Datuak saioa hasi duen bezeroarenak eta enpresarenak dira.",
        "Adimen artifiziala: bidali galderak aukeratutako hizkuntzan eta kontsultatu aurreko erantzunak eta galderak.\n\n"
        "Ezarpenak: aukeratu hizkuntza, sarbide biometrikoa eta eguneratze-abisuak. Hizkuntza-aldaketa berehala aplikatzen da.\n\n"
        "Erabili atzera-gezia itzultzeko, nabigazioa galdu gabe.",
    },
    // GB
    {
        "How to use",
        "Next",
        "Previous",
        "Finish",
        "Home: summary of the last 30 days, charts by load type and financial indicators when authorised.\n\n"
        "Agenda: search by status, dates or text. Open a shipment to see its details.",
        "Search the agreed prices by origin, destination, load or number and select a line.\n\n"
        "Enter the quantity, number of shipments, consignment note, contacts and date. The suggested date is the next working day, never a Saturday or Sunday.\n\n"
        "Requests outside the agreed prices must be arranged with the carrier.",
        "Draft search: continue, change or cancel a request that is not yet confirmed.\n\n"
        "Confirming sends the request as Requested and prevents further changes. Registered means that the carrier has copied it into the agenda.\n\n"
        "In the history, view the shipment and its related documents. The invoice appears when it exists and your access is level 7.",
        "Account statement: choose the dates to see the movements, previous balance and closing balance in EUR.\n\n"
        "Outstanding documents: see the pending documents and the running balance. The document icon opens a duplicate copy.\n\n"
        "The data belongs to the customer and the company of the login.",
        "Artificial intelligence: send questions in the chosen language and see previous answers and questions.\n\n"
        "Settings: choose the language, biometric access and update notices. A change of language applies immediately.\n\n"
        "Use the back arrow to return without losing your place.",
    },
    // FR
    {
        "Mode d’emploi",
        "Suivant",
        "Précédent",
        "Terminer",
        "Accueil\u00a0: résumé des 30 derniers jours, graphiques par marchandise et indicateurs financiers lorsqu’ils sont autorisés.\n\n"
        "Agenda\u00a0: recherchez par statut, dates ou texte. Ouvrez une expédition pour en consulter les détails.",
        "Recherchez les tarifs convenus par origine, destination, marchandise ou numéro et sélectionnez une ligne.\n\n"
        "Indiquez la quantité, le nombre d’expéditions, la lettre de voiture, les contacts et la date. La date proposée est le prochain jour ouvré, hors samedi et dimanche.\n\n"
        "Les demandes hors tarifs convenus doivent être traitées avec le transporteur.",
        "Recherche de brouillons\u00a0: poursuivez, modifiez ou annulez une demande pas encore confirmée.\n\n"
        "Confirmer envoie la demande avec le statut Demandé et empêche toute modification ultérieure. Enregistré signifie que le transporteur l’a reprise dans l’agenda.\n\n"
        "Dans l’historique, consultez l’expédition et les documents associés. La facture apparaît lorsqu’elle existe et que l’accès est de niveau 7.",
        "Relevé de compte\u00a0: choisissez les dates pour consulter les mouvements, le solde précédent et le solde final en EUR.\n\n"
        "Documents impayés\u00a0: consultez les documents en attente et le solde cumulé. L’icône du document ouvre le duplicata.\n\n"
        "Les données appartiennent au client et à la société de la connexion.",
        "Intelligence artificielle\u00a0: posez vos questions dans la langue choisie et consultez les réponses et questions précédentes.\n\n"
        "Paramètres\u00a0: choisissez la langue, l’accès biométrique et les avis de mise à jour. Le changement de langue s’applique immédiatement.\n\n"
        "Utilisez la flèche de retour pour revenir sans perdre votre navigation.",
    },
    // DE
    {
        "Anleitung",
        "Weiter",
        "Zurück",
        "Fertig",
        "Startseite: Übersicht der letzten 30 Tage, Diagramme nach Ladung und Finanzkennzahlen, sofern freigegeben.\n\n"
        "Terminplan: Suchen Sie nach Status, Datum oder Text. Öffnen Sie eine Sendung, um ihre Details zu sehen.",
        "Suchen Sie die vereinbarten Preise nach Herkunft, Ziel, Ladung oder Nummer und wählen Sie eine Zeile aus.\n\n"
        "Geben Sie Menge, Anzahl der Sendungen, Frachtbrief, Kontakte und Datum an. Das vorgeschlagene Datum ist der nächste Werktag, ohne Samstag und Sonntag.\n\n"
        "Anfragen außerhalb der Vereinbarung sind mit dem Frachtführer zu klären.",
        "Entwürfe suchen: Setzen Sie eine noch nicht bestätigte Anfrage fort, ändern oder stornieren Sie sie.\n\n"
        "Bestätigen sendet die Anfrage als Angefragt und verhindert weitere Änderungen. Registriert bedeutet, dass der Frachtführer sie in den Terminplan übernommen hat.\n\n"
        "Im Verlauf sehen Sie die Sendung und die zugehörigen Dokumente. Die Rechnung erscheint, wenn sie vorhanden ist und der Zugang die Stufe 7 hat.",
        "Kontoauszug: Wählen Sie die Daten, um Buchungen, Anfangssaldo und Endsaldo in EUR zu sehen.\n\n"
        "Offene Posten: Sehen Sie die offenen Dokumente und den kumulierten Saldo. Das Dokumentsymbol öffnet die Zweitschrift.\n\n"
        "Die Daten gehören zum Kunden und zum Unternehmen der Anmeldung.",
        "Künstliche Intelligenz: Stellen Sie Fragen in der gewählten Sprache und sehen Sie frühere Antworten und Fragen.\n\n"
        "Einstellungen: Wählen Sie Sprache, biometrischen Zugang und Update-Hinweise. Eine Sprachänderung gilt sofort.\n\n"
        "Mit dem Zurück-Pfeil kehren Sie zurück, ohne die Navigation zu verlieren.",
    },
    // IT
    {
        "Guida all’uso",
        "Avanti",
        "Indietro",
        "Fine",
        "Home: riepilogo degli ultimi 30 giorni, grafici per carico e indicatori finanziari quando autorizzati.\n\n"
        "Agenda: cercare per stato, date o testo. Aprire una spedizione per consultarne i dettagli.",
        "Cercare i prezzi concordati per origine, destinazione, carico o numero e selezionare una riga.\n\n"
        "Indicare quantità, numero di spedizioni, documento di trasporto, contatti e data. La data proposta è il giorno lavorativo successivo, escluso sabato e domenica.\n\n"
        "Le richieste al di fuori dei prezzi concordati vanno gestite con il trasportatore.",
        "Ricerca bozze: continuare, modificare o annullare una richiesta non ancora confermata.\n\n"
        "Conferma invia la richiesta come Richiesto e impedisce ulteriori modifiche. Registrato significa che il trasportatore l’ha copiata nell’agenda.\n\n"
        "Nello storico, consultare la spedizione e i documenti correlati. La fattura compare quando esiste e l’accesso è di livello 7.",
        "Estratto Conto: scegliere le date per consultare movimenti, saldo precedente e saldo finale in EUR.\n\n"
        "Documenti Insoluti: consultare i documenti in sospeso e il saldo cumulativo. L’icona del documento apre il duplicato.\n\n"
        "I dati appartengono al cliente e all’azienda dell’accesso.",
        "Intelligenza Artificiale: inviare domande nella lingua scelta e consultare le risposte e le domande precedenti.\n\n"
        "Impostazioni: scegliere la lingua, l’accesso biometrico e gli avvisi di aggiornamento. Il cambio di lingua si applica subito.\n\n"
        "Usare la freccia indietro per tornare senza perdere la navigazione.",
    },
    // NL
    {
        "Zo werkt het",
        "Volgende",
        "Vorige",
        "Voltooien",
        "Home: overzicht van de afgelopen 30 dagen, grafieken per lading en financiële indicatoren indien toegestaan.\n\n"
        "Agenda: zoek op status, datums of tekst. Open een zending om de details te bekijken.",
        "Zoek de overeengekomen prijzen op herkomst, bestemming, lading of nummer en selecteer een regel.\n\n"
        "Vul hoeveelheid, aantal zendingen, vrachtbrief, contactpersonen en datum in. De voorgestelde datum is de volgende werkdag, nooit een zaterdag of zondag.\n\n"
        "Verzoeken buiten de afspraken moeten met de vervoerder worden geregeld.",
        "Concepten zoeken: ga verder met een nog niet bevestigd verzoek, wijzig of annuleer het.\n\n"
        "Bevestigen verstuurt het verzoek als Aangevraagd en voorkomt verdere wijzigingen. Geregistreerd betekent dat de vervoerder het verzoek in de agenda heeft overgenomen.\n\n"
        "Bekijk in de geschiedenis de zending en de bijbehorende documenten. De factuur verschijnt als die bestaat en de toegang niveau 7 is.",
        "Rekeningoverzicht: kies de datums om boekingen, vorig saldo en eindsaldo in EUR te bekijken.\n\n"
        "Openstaande documenten: bekijk de openstaande documenten en het cumulatieve saldo. Het documentpictogram opent het duplicaat.\n\n"
        "De gegevens horen bij de klant en het bedrijf van de aanmelding.",
        "Kunstmatige intelligentie: stel vragen in de gekozen taal en bekijk eerdere antwoorden en vragen.\n\n"
        "Instellingen: kies de taal, biometrische toegang en updatemeldingen. Een taalwijziging geldt meteen.\n\n"
        "Gebruik de terugpijl om terug te gaan zonder uw navigatie te verliezen.",
    },
    // GA
    {
        "Conas é a úsáid",
        "Ar aghaidh",
        "Siar",
        "Críochnaigh",
        "Baile: achoimre ar na 30 lá deiridh, cairteacha de réir lasta agus táscairí airgeadais nuair atá siad údaraithe.\n\n"
        "Clár ama: cuardaigh de réir stádais, dátaí nó téacs. Oscail lastas chun a shonraí a fheiceáil.",
        "Cuardaigh na praghsanna comhaontaithe de réir bunáite, cinn scríbe, lasta nó uimhreach agus roghnaigh líne.\n\n"
        "Tabhair an chainníocht, líon na lastas, an nóta coinsíneachta, na teagmhálacha agus an dáta. Is é an chéad lá oibre eile an dáta molta, gan Satharn ná Domhnach.\n\n"
        "Ní mór iarratais lasmuigh den chomhaontú a phlé leis an iompróir.",
        "Cuardach dréachtaí: lean ar aghaidh le hiarratas nach bhfuil deimhnithe fós, athraigh é nó cealaigh é.\n\n"
        "Seolann Deimhnigh an t-iarratas mar Iarrtha agus cuireann sé cosc ar athruithe eile. Ciallaíonn Cláraithe gur chóipeáil an t-iompróir isteach sa chlár ama é.\n\n"
        "Sa stair, féach ar an lastas agus ar na doiciméid ghaolmhara. Feictear an sonrasc nuair atá sé ann agus nuair is rochtain leibhéal 7 atá agat.",
        "Ráiteas cuntais: roghnaigh na dátaí chun na gluaiseachtaí, an t-iarmhéid roimhe seo agus an t-iarmhéid deiridh in EUR a fheiceáil.\n\n"
        "Doiciméid gan íoc: féach ar na doiciméid atá ar feitheamh agus ar an iarmhéid carnach. Osclaíonn deilbhín an doiciméid cóip dhúblach.\n\n"
        "Baineann na sonraí leis an gcustaiméir agus leis an gcomhlacht a logáil isteach.",
        "Intleacht Shaorga: seol ceisteanna sa teanga a roghnaíodh agus féach ar na freagraí agus na ceisteanna roimhe seo.\n\n"
        "Socruithe: roghnaigh an teanga, an rochtain bhithmhéadrach agus na fógraí nuashonraithe. Cuirtear athrú teanga i bhfeidhm láithreach.\n\n"
        "Úsáid an tsaighead siar chun filleadh gan do nascleanúint a chailleadh.",
    },
    // SV
    {
        "Så fungerar det",
        "Nästa",
        "Föregående",
        "Slutför",
        "Hem: sammanfattning av de senaste 30 dagarna, diagram per gods och ekonomiska nyckeltal när de är tillåtna.\n\n"
        "Kalender: sök på status, datum eller text. Öppna en sändning för att se dess detaljer.",
        "Sök bland de överenskomna priserna på ursprung, destination, gods eller nummer och välj en rad.\n\n"
        "Ange kvantitet, antal sändningar, fraktsedel, kontakter och datum. Det föreslagna datumet är nästa arbetsdag, aldrig lördag eller söndag.\n\n"
        "Begäranden utanför avtalet ska hanteras med transportören.",
        "Sök utkast: fortsätt, ändra eller makulera en begäran som ännu inte är bekräftad.\n\n"
        "Bekräfta skickar begäran som Begärd och förhindrar fler ändringar. Registrerad betyder att transportören har kopierat den till kalendern.\n\n"
        "I historiken ser du sändningen och tillhörande dokument. Fakturan visas när den finns och åtkomsten är nivå 7.",
        "Kontoutdrag: välj datum för att se transaktioner, ingående saldo och utgående saldo i EUR.\n\n"
        "Obetalda dokument: se de obetalda dokumenten och det ackumulerade saldot. Dokumentikonen öppnar en kopia.\n\n"
        "Uppgifterna tillhör kunden och företaget i inloggningen.",
        "Artificiell intelligens: skicka frågor på det valda språket och se tidigare svar och frågor.\n\n"
        "Inställningar: välj språk, biometrisk åtkomst och uppdateringsmeddelanden. Ett byte av språk gäller direkt.\n\n"
        "Använd bakåtpilen för att gå tillbaka utan att tappa bort var du är.",
    },
    // DA
    {
        "Vejledning",
        "Næste",
        "Forrige",
        "Afslut",
        "Hjem: oversigt over de seneste 30 dage, diagrammer pr. gods og økonomiske nøgletal, når de er tilladt.\n\n"
        "Kalender: søg efter status, datoer eller tekst. Åbn en forsendelse for at se dens detaljer.",
        "Søg i de aftalte priser efter afsendersted, destination, gods eller nummer, og vælg en linje.\n\n"
        "Angiv mængde, antal forsendelser, fragtbrev, kontakter og dato. Den foreslåede dato er næste hverdag, aldrig lørdag eller søndag.\n\n"
        "Anmodninger uden for aftalen skal håndteres med transportøren.",
        "Søg i kladder: fortsæt, ret eller annuller en anmodning, der endnu ikke er bekræftet.\n\n"
        "Bekræft sender anmodningen som Anmodet og forhindrer flere ændringer. Registreret betyder, at transportøren har kopieret den til kalenderen.\n\n"
        "I historikken kan du se forsendelsen og de tilhørende dokumenter. Fakturaen vises, når den findes, og adgangen er niveau 7.",
        "Kontoudtog: vælg datoerne for at se posteringer, primosaldo og ultimosaldo i EUR.\n\n"
        "Ubetalte dokumenter: se de udestående dokumenter og den akkumulerede saldo. Dokumentikonet åbner en kopi.\n\n"
        "Dataene tilhører kunden og virksomheden i login.",
        "Kunstig intelligens: send spørgsmål på det valgte sprog, og se tidligere svar og spørgsmål.\n\n"
        "Indstillinger: vælg sprog, biometrisk adgang og opdateringsbeskeder. Et sprogskift gælder med det samme.\n\n"
        "Brug tilbagepilen for at gå tilbage uden at miste din navigation.",
    },
    // FI
    {
        "Käyttöohje",
        "Seuraava",
        "Edellinen",
        "Valmis",
        "Etusivu: viimeisten 30 päivän yhteenveto, kuormakohtaiset kaaviot ja taloudelliset tunnusluvut, jos ne on sallittu.\n\n"
        "Kalenteri: hae tilan, päivämäärien tai tekstin perusteella. Avaa lähetys nähdäksesi sen tiedot.",
        "Hae sovittuja hintoja lähtöpaikan, määränpään, kuorman tai numeron perusteella ja valitse rivi.\n\n"
        "Anna määrä, lähetysten lukumäärä, rahtikirja, yhteyshenkilöt ja päivämäärä. Ehdotettu päivämäärä on seuraava arkipäivä, ei koskaan lauantai tai sunnuntai.\n\n"
        "Sovittujen hintojen ulkopuolisista pyynnöistä on sovittava liikenteenharjoittajan kanssa.",
        "Luonnosten haku: jatka, muokkaa tai peruuta pyyntö, jota ei ole vielä vahvistettu.\n\n"
        "Vahvista lähettää pyynnön tilassa Pyydetty ja estää lisämuutokset. Rekisteröity tarkoittaa, että liikenteenharjoittaja on kopioinut sen kalenteriin.\n\n"
        "Historiasta näet lähetyksen ja siihen liittyvät asiakirjat. Lasku näkyy, kun se on olemassa ja käyttöoikeus on tasoa 7.",
        "Tiliote: valitse päivämäärät nähdäksesi tapahtumat sekä alku- ja loppusaldon (EUR).\n\n"
        "Maksamattomat asiakirjat: katso maksamattomat asiakirjat ja kumulatiivinen saldo. Asiakirjan kuvake avaa kaksoiskappaleen.\n\n"
        "Tiedot kuuluvat kirjautumisen asiakkaalle ja yritykselle.",
        "Tekoäly: lähetä kysymyksiä valitulla kielellä ja katso aiemmat vastaukset ja kysymykset.\n\n"
        "Asetukset: valitse kieli, biometrinen kirjautuminen ja päivitysilmoitukset. Kielen vaihto tulee voimaan heti.\n\n"
        "Palaa paluunuolella menettämättä kohtaa, jossa olit.",
    },
    // NB
    {
        "Veiledning",
        "Neste",
        "Forrige",
        "Fullfør",
        "Hjem: sammendrag for de siste 30 dagene, diagrammer per gods og økonomiske nøkkeltall når de er tillatt.\n\n"
        "Kalender: søk etter status, datoer eller tekst. Åpne en sending for å se detaljene.",
        "Søk i de avtalte prisene etter avsendersted, destinasjon, gods eller nummer, og velg en linje.\n\n"
        "Oppgi mengde, antall sendinger, fraktbrev, kontakter og dato. Den foreslåtte datoen er neste virkedag, aldri lørdag eller søndag.\n\n"
        "Forespørsler utenfor avtalen må avklares med transportøren.",
        "Søk i utkast: fortsett, endre eller kanseller en forespørsel som ennå ikke er bekreftet.\n\n"
        "Bekreft sender forespørselen som Forespurt og hindrer flere endringer. Registrert betyr at transportøren har kopiert den til kalenderen.\n\n"
        "I historikken ser du sendingen og de tilhørende dokumentene. Fakturaen vises når den finnes og tilgangen er nivå 7.",
        "Kontoutskrift: velg datoene for å se bevegelser, inngående saldo og utgående saldo i EUR.\n\n"
        "Ubetalte dokumenter: se de utestående dokumentene og den akkumulerte saldoen. Dokumentikonet åpner en kopi.\n\n"
        "Dataene tilhører kunden og selskapet i påloggingen.",
        "Kunstig intelligens: send spørsmål på det valgte språket, og se tidligere svar og spørsmål.\n\n"
        "Innstillinger: velg språk, biometrisk tilgang og oppdateringsvarsler. Et språkbytte gjelder umiddelbart.\n\n"
        "Bruk tilbakepilen for å gå tilbake uten å miste navigasjonen.",
    },
}}};

// The cautions shown under each step's description, steps 0..4.
constexpr NumberedTable<5> kNotes{{{
    // PT
    {
        "Antes de começar\nConfirme a entidade e a língua do login. O modo Test é uma demonstração: não envia pedidos reais.\n\n"
        "Na Agenda, os fretes registados não são os rascunhos nem os pedidos ainda à espera de validação. Ajuste o período e os filtros antes de concluir que não existem dados.",
        "Antes de enviar\nEscolha o combinado correto: origem, destino, tipo de carga e preço. Quantidade e número de fretes são campos diferentes. Reveja as datas e os contactos. A sugestão exclui fins de semana, não verifica feriados.\n\n"
        "Guardar rascunho permite continuar mais tarde. Confirmar envia o pedido para análise; não confirma por si só um frete na agenda.",
        "Estados do pedido\nRascunho: ainda editável. Requerido: enviado e à espera de análise. Registado: aceite e associado à agenda. Recusado: não aceite. Estes estados não significam que o transporte foi concluído.\n\n"
        "Depois de enviar, não altere nem envie novamente o mesmo pedido. Se houver erro, atualize a pesquisa e procure-o primeiro para evitar duplicados. Um pedido registado fica bloqueado.",
        "Acesso e conferência\nAs opções financeiras são exclusivas do nível 7. Consulte apenas os documentos da entidade do login. O saldo acumulado é a soma progressiva das linhas apresentadas, não o valor isolado da linha.\n\n"
        "Se um documento não abrir, confirme se existe, se tem permissão e se a ligação está disponível. Não considere uma página vazia como prova de ausência de dívida.",
        "Utilização segura\nA IA ajuda a consultar informação; uma resposta não substitui a confirmação de um pedido nem a validação dos documentos. Verifique valores e datas antes de agir.\n\n"
        "Na app, a biometria depende do dispositivo e os avisos dependem das permissões. Na web, use as definições disponíveis. Se precisar de apoio, indique a opção, o número do pedido ou documento e a mensagem de erro; nunca envie a senha.",
    },
    // ES
    {
        "Antes de empezar\nConfirme la entidad y el idioma del inicio de sesión. El modo Test es una demostración: no envía pedidos reales.\n\n"
        "En la Agenda, los portes registrados no son los borradores ni los pedidos aún pendientes de validación. Ajuste el periodo y los filtros antes de concluir que no hay datos.",
        "Antes de enviar\nElija el precio acordado correcto: origen, destino, tipo de carga y precio. Cantidad y número de portes son campos diferentes. Revise las fechas y los contactos. La sugerencia excluye los fines de semana, no comprueba los festivos.\n\n"
        "Guardar borrador permite continuar más tarde. Confirmar envía el pedido para su análisis; no confirma por sí solo un porte en la agenda.",
        "Estados del pedido\nBorrador: aún editable. Solicitado: enviado y pendiente de análisis. Registrado: aceptado y asociado a la agenda. Rechazado: no aceptado. Estos estados no significan que el transporte se haya completado.\n\n"
        "Después de enviar, no modifique ni vuelva a enviar el mismo pedido. Si hay un error, actualice la búsqueda y búsquelo primero para evitar duplicados. Un pedido registrado queda bloqueado.",
        "Acceso y verificación\nLas opciones financieras son exclusivas del nivel 7. Consulte solo los documentos de la entidad del inicio de sesión. El saldo acumulado es la suma progresiva de las líneas mostradas, no el importe aislado de la línea.\n\n"
        "Si un documento no se abre, compruebe que existe, que tiene permiso y que la conexión está disponible. No considere una página vacía como prueba de que no hay deuda.",
        "Uso seguro\nLa IA ayuda a consultar información; una respuesta no sustituye la confirmación de un pedido ni la validación de los documentos. Verifique importes y fechas antes de actuar.\n\n"
        "En la app, la biometría depende del dispositivo y los avisos dependen de los permisos. En la web, use los ajustes disponibles. Si necesita ayuda, indique la opción, el número del pedido o del documento y el mensaje de error; nunca envíe la contraseña.",
    },
    // GL
    {
        "Antes de comezar\nConfirme a entidade e o idioma do inicio de sesión. O modo Test é unha demostración: non envía pedidos reais.\n\n"
        "Na Axenda, os portes rexistrados non son os borradores nin os pedidos aínda á espera de validación. Axuste o período e os filtros antes de concluír que non hai datos.",
        "Antes de enviar\nEscolla o prezo acordado correcto: orixe, destino, tipo de carga e prezo. Cantidade e número de portes son campos diferentes. Revise as datas e os contactos. A suxestión exclúe os fins de semana, non comproba os festivos.\n\n"
        "Gardar borrador permite continuar máis tarde. Confirmar envía o pedido para a súa análise; non confirma por si só un porte na axenda.",
        "Estados do pedido\nBorrador: aínda editable. Solicitado: enviado e á espera de análise. Rexistrado: aceptado e asociado á axenda. Rexeitado: non aceptado. Estes estados non significan que o transporte estea completado.\n\n"
        "Despois de enviar, non modifique nin envíe de novo o mesmo pedido. Se hai un erro, actualice a busca e procúreo primeiro para evitar duplicados. Un pedido rexistrado queda bloqueado.",
        "Acceso e verificación\nAs opcións financeiras son exclusivas do nivel 7. Consulte só os documentos da entidade do inicio de sesión. O saldo acumulado é a suma progresiva das liñas mostradas, non o importe illado da liña.\n\n"
        "Se un documento non se abre, comprobe que existe, que ten permiso e que a conexión está dispoñible. Non considere unha páxina baleira como proba de que non hai débeda.",
        "Uso seguro\nA IA axuda a consultar información; unha resposta non substitúe a confirmación dun pedido nin a validación dos documentos. Verifique importes e datas antes de actuar.\n\n"
        "Na app, a biometría depende do dispositivo e os avisos dependen dos permisos. Na web, use os axustes dispoñibles. Se precisa axuda, indique a opción, o número do pedido ou do documento e a mensaxe de erro; nunca envíe o contrasinal.",
    },
    // CA
    {
        "Abans de començar\nConfirmeu l’entitat i l’idioma de l’inici de sessió. El mode Test és una demostració: no envia sol·licituds reals.\n\n"
        "A l’Agenda, les expedicions registrades no són els esborranys ni les sol·licituds encara pendents de validació. Ajusteu el període i els filtres abans de concloure que no hi ha dades.",
        "Abans d’enviar\nTrieu el preu acordat correcte: origen, destinació, tipus de càrrega i preu. La quantitat i el nombre d’expedicions són camps diferents. Reviseu les dates i els contactes. El suggeriment exclou els caps de setmana, no comprova els festius.\n\n"
        "Desar l’esborrany permet continuar més tard. Confirmar envia la sol·licitud perquè s’analitzi; no confirma per si sola una expedició a l’agenda.",
        "Estats de la sol·licitud\nEsborrany: encara editable. Sol·licitat: enviat i pendent d’anàlisi. Registrat: acceptat i associat a l’agenda. Rebutjat: no acceptat. Aquests estats no volen dir que el transport s’hagi completat.\n\n"
        "Després d’enviar, no modifiqueu ni torneu a enviar la mateixa sol·licitud. Si hi ha un error, actualitzeu la cerca i busqueu-la primer per evitar duplicats. Una sol·licitud registrada queda bloquejada.",
        "Accés i verificació\nLes opcions financeres són exclusives del nivell 7. Consulteu només els documents de l’entitat de l’inici de sessió. El saldo acumulat és la suma progressiva de les línies mostrades, no l’import aïllat de la línia.\n\n"
        "Si un document no s’obre, comproveu que existeix, que teniu permís i que la connexió està disponible. No considereu una pàgina buida com a prova que no hi ha deute.",
        "Ús segur\nLa IA ajuda a consultar informació; una resposta no substitueix la confirmació d’una sol·licitud ni la validació dels documents. Verifiqueu imports i dates abans d’actuar.\n\n"
        "A l’app, la biometria depèn del dispositiu i els avisos depenen dels permisos. Al web, utilitzeu els ajustos disponibles. Si necessiteu ajuda, indiqueu l’opció, el número de la sol·licitud o del document i el missatge d’error; no envieu mai la contrasenya.",
    },
    // EU
    {
        "Hasi aurretik\nEgiaztatu saioaren entitatea eta hizkuntza. Test modua erakustaldi bat da: ez du benetako eskaerarik bidaltzen.\n\n"
        "Agendan, erregistratutako garraioak ez dira zirriborroak, ezta baliozkotzearen zain dauden eskaerak ere. Doitu epea eta iragazkiak, daturik ez dagoela ondorioztatu aurretik.",
        "Bidali aurretik\nAukeratu adostutako prezio zuzena: jatorria, helmuga, karga mota eta prezioa. Kantitatea eta garraio kopurua eremu desberdinak dira. Berrikusi datak eta kontaktuak. Iradokizunak asteburuak baztertzen ditu, baina ez ditu jaiegunak egiaztatzen.\n\n"
        "Zirriborroa gordeta, geroago jarraitu ahal izango duzu. Berretsi aukerak eskaera aztertzera bidaltzen du; berez ez du garraiorik berresten agendan.",
        "Eskaeraren egoerak\nZirriborroa: oraindik editagarria. Eskatua: bidalia eta azterketaren zain. Erregistratua: onartua eta agendari lotua. Baztertua: onartu gabea. Egoera hauek ez dute esan nahi garraioa amaitu denik.\n\n"
        "Bidali ondoren, ez aldatu eta ez bidali berriro eskaera bera. Erroreren bat badago, eguneratu bilaketa eta bilatu eskaera lehenik, bikoiztuak saihesteko. Erregistratutako eskaera blokeatuta geratzen da.",
        "Sarbidea eta egiaztapena\nFinantza-aukerak 7. mailarako soilik dira. Kontsultatu saioaren entitatearen agiriak soilik. Saldo metatua erakutsitako lerroen batura progresiboa da, ez lerroaren zenbatekoa bera bakarrik.\n\n"
        "Agiri bat irekitzen ez bada, egiaztatu badagoela, baimena duzula eta konexioa erabilgarri dagoela. Ez hartu orri huts bat zorrik ez dagoenaren frogatzat.",
        "Erabilera segurua\nAAk informazioa kontsultatzen laguntzen du; erantzun batek ez du ordezten eskaera baten berrespena, ezta agirien baliozkotzea ere. Egiaztatu zenbatekoak eta datak ezer egin aurretik.\n\n"
        "Aplikazioan, biometria gailuaren araberakoa da, eta abisuak baimenen araberakoak. Webean, erabili eskuragarri dauden ezarpenak. Laguntza behar baduzu, adierazi aukera, eskaeraren edo agiriaren zenbakia eta errore-mezua; ez bidali inoiz pasahitza.",
    },
    // GB
    {
        "Before you start\nCheck the login entity and language. Test mode is a demonstration: it does not send real requests.\n\n"
        "In the Agenda, registered shipments are not the drafts or the requests still awaiting validation. Adjust the period and the filters before concluding that there is no data.",
        "Before sending\nChoose the correct agreed price: origin, destination, load type and price. Quantity and number of shipments are different fields. Check the dates and the contacts. The suggestion skips weekends but does not check public holidays.\n\n"
        "Saving a draft lets you continue later. Confirming sends the request for review; on its own it does not confirm a shipment in the agenda.",
        "Request statuses\nDraft: still editable. Requested: sent and awaiting review. Registered: accepted and linked to the agenda. Rejected: not accepted. These statuses do not mean that the transport has been completed.\n\n"
        "After sending, do not change or resend the same request. If there is an error, refresh the search and look for it first to avoid duplicates. A registered request is locked.",
        "Access and checking\nThe financial options are only available at level 7. Only consult the documents of the login entity. The running balance is the cumulative sum of the lines shown, not the amount of the line on its own.\n\n"
        "If a document does not open, check that it exists, that you have permission and that the connection is available. Do not take an empty page as proof that nothing is owed.",
        "Safe use\nThe AI helps you look up information; an answer does not replace the confirmation of a request or the validation of documents. Check amounts and dates before acting.\n\n"
        "In the app, biometrics depend on the device and notices depend on permissions. On the web, use the settings available. If you need support, give the option, the request or document number and the error message; never send your password.",
    },
    // FR
    {
        "Avant de commencer\nVérifiez l’entité et la langue de la connexion. Le mode Test est une démonstration\u00a0: il n’envoie pas de demandes réelles.\n\n"
        "Dans l’Agenda, les expéditions enregistrées ne sont ni les brouillons ni les demandes encore en attente de validation. Ajustez la période et les filtres avant de conclure qu’il n’y a pas de données.",
        "Avant d’envoyer\nChoisissez le bon tarif convenu\u00a0: origine, destination, type de marchandise et prix. La quantité et le nombre d’expéditions sont des champs différents. Vérifiez les dates et les contacts. La suggestion exclut les week-ends mais ne tient pas compte des jours fériés.\n\n"
        "Enregistrer le brouillon permet de continuer plus tard. Confirmer envoie la demande pour analyse\u00a0; cela ne confirme pas à soi seul une expédition dans l’agenda.",
        "Statuts de la demande\nBrouillon\u00a0: encore modifiable. Demandé\u00a0: envoyé et en attente d’analyse. Enregistré\u00a0: accepté et associé à l’agenda. Refusé\u00a0: non accepté. Ces statuts ne signifient pas que le transport est terminé.\n\n"
        "Après l’envoi, ne modifiez pas et ne renvoyez pas la même demande. En cas d’erreur, actualisez la recherche et cherchez-la d’abord pour éviter les doublons. Une demande enregistrée est verrouillée.",
        "Accès et contrôle\nLes options financières sont réservées au niveau 7. Consultez uniquement les documents de l’entité de la connexion. Le solde cumulé est la somme progressive des lignes affichées, et non le montant isolé de la ligne.\n\n"
        "Si un document ne s’ouvre pas, vérifiez qu’il existe, que vous y avez accès et que la connexion est disponible. Ne considérez pas une page vide comme la preuve d’une absence de dette.",
        "Utilisation sûre\nL’IA aide à consulter des informations\u00a0; une réponse ne remplace ni la confirmation d’une demande ni la validation des documents. Vérifiez les montants et les dates avant d’agir.\n\n"
        "Dans l’application, la biométrie dépend de l’appareil et les avis dépendent des autorisations. Sur le web, utilisez les paramètres disponibles. Si vous avez besoin d’aide, indiquez l’option, le numéro de la demande ou du document et le message d’erreur\u00a0; n’envoyez jamais votre mot de passe.",
    },
    // DE
    {
        "Bevor Sie beginnen\nPrüfen Sie die Entität und die Sprache der Anmeldung. Der Test-Modus ist eine Demonstration: Er sendet keine echten Anfragen.\n\n"
        "Im Terminplan sind die registrierten Sendungen weder die Entwürfe noch die Anfragen, die noch auf Freigabe warten. Passen Sie Zeitraum und Filter an, bevor Sie schließen, dass keine Daten vorhanden sind.",
        "Vor dem Senden\nWählen Sie den richtigen vereinbarten Preis: Herkunft, Ziel, Ladungsart und Preis. Menge und Anzahl der Sendungen sind verschiedene Felder. Prüfen Sie die Daten und die Kontakte. Der Vorschlag lässt Wochenenden aus, berücksichtigt aber keine Feiertage.\n\n"
        "Mit „Entwurf speichern“ können Sie später fortfahren. Bestätigen sendet die Anfrage zur Prüfung; für sich allein bestätigt es keine Sendung im Terminplan.",
        "Status der Anfrage\nEntwurf: noch bearbeitbar. Angefragt: gesendet und wartet auf Prüfung. Registriert: angenommen und dem Terminplan zugeordnet. Abgelehnt: nicht angenommen. Diese Status bedeuten nicht, dass der Transport abgeschlossen ist.\n\n"
        "Ändern Sie dieselbe Anfrage nach dem Senden nicht und senden Sie sie nicht erneut. Bei einem Fehler aktualisieren Sie die Suche und suchen die Anfrage zuerst, um Duplikate zu vermeiden. Eine registrierte Anfrage ist gesperrt.",
        "Zugang und Kontrolle\nDie Finanzfunktionen sind der Stufe 7 vorbehalten. Sehen Sie nur die Dokumente der angemeldeten Entität ein. Der kumulierte Saldo ist die fortlaufende Summe der angezeigten Zeilen, nicht der Einzelbetrag der Zeile.\n\n"
        "Wenn sich ein Dokument nicht öffnet, prüfen Sie, ob es existiert, ob Sie berechtigt sind und ob die Verbindung verfügbar ist. Werten Sie eine leere Seite nicht als Beweis dafür, dass keine Schulden bestehen.",
        "Sichere Nutzung\nDie KI hilft beim Abfragen von Informationen; eine Antwort ersetzt weder die Bestätigung einer Anfrage noch die Prüfung der Dokumente. Prüfen Sie Beträge und Daten, bevor Sie handeln.\n\n"
        "In der App hängt die Biometrie vom Gerät ab und die Hinweise von den Berechtigungen. Im Web nutzen Sie die verfügbaren Einstellungen. Wenn Sie Hilfe brauchen, nennen Sie die Option, die Nummer der Anfrage oder des Dokuments und die Fehlermeldung; senden Sie niemals Ihr Passwort.",
    },
    // IT
    {
        "Prima di iniziare\nVerificare l’entità e la lingua dell’accesso. La modalità Test è una dimostrazione: non invia richieste reali.\n\n"
        "Nell’Agenda, le spedizioni registrate non sono le bozze né le richieste ancora in attesa di convalida. Regolare il periodo e i filtri prima di concludere che non ci sono dati.",
        "Prima di inviare\nScegliere il prezzo concordato corretto: origine, destinazione, tipo di carico e prezzo. Quantità e numero di spedizioni sono campi diversi. Controllare le date e i contatti. Il suggerimento esclude i fine settimana, non verifica i festivi.\n\n"
        "Salva bozza permette di continuare più tardi. Conferma invia la richiesta per l’analisi; da sola non conferma una spedizione nell’agenda.",
        "Stati della richiesta\nBozza: ancora modificabile. Richiesto: inviato e in attesa di analisi. Registrato: accettato e associato all’agenda. Rifiutato: non accettato. Questi stati non significano che il trasporto sia stato completato.\n\n"
        "Dopo l’invio, non modificare né inviare di nuovo la stessa richiesta. In caso di errore, aggiornare la ricerca e cercarla prima per evitare duplicati. Una richiesta registrata resta bloccata.",
        "Accesso e verifica\nLe opzioni finanziarie sono riservate al livello 7. Consultare solo i documenti dell’entità dell’accesso. Il saldo cumulativo è la somma progressiva delle righe visualizzate, non l’importo isolato della riga.\n\n"
        "Se un documento non si apre, verificare che esista, di avere l’autorizzazione e che la connessione sia disponibile. Non considerare una pagina vuota come prova dell’assenza di debiti.",
        "Uso sicuro\nL’IA aiuta a consultare informazioni; una risposta non sostituisce la conferma di una richiesta né la convalida dei documenti. Verificare importi e date prima di agire.\n\n"
        "Nell’app, la biometria dipende dal dispositivo e gli avvisi dipendono dai permessi. Sul web, usare le impostazioni disponibili. Se serve assistenza, indicare l’opzione, il numero della richiesta o del documento e il messaggio di errore; non inviare mai la password.",
    },
    // NL
    {
        "Voordat u begint\nControleer de entiteit en de taal van de aanmelding. De Test-modus is een demonstratie: er worden geen echte verzoeken verstuurd.\n\n"
        "In de Agenda zijn de geregistreerde zendingen niet de concepten en ook niet de verzoeken die nog op validatie wachten. Pas de periode en de filters aan voordat u concludeert dat er geen gegevens zijn.",
        "Voor het versturen\nKies de juiste overeengekomen prijs: herkomst, bestemming, ladingtype en prijs. Hoeveelheid en aantal zendingen zijn verschillende velden. Controleer de datums en de contactpersonen. Het voorstel slaat weekends over, maar houdt geen rekening met feestdagen.\n\n"
        "Met Concept opslaan kunt u later verdergaan. Bevestigen verstuurt het verzoek ter beoordeling; dat bevestigt op zich nog geen zending in de agenda.",
        "Status van het verzoek\nConcept: nog te bewerken. Aangevraagd: verstuurd en wacht op beoordeling. Geregistreerd: geaccepteerd en aan de agenda gekoppeld. Afgewezen: niet geaccepteerd. Deze statussen betekenen niet dat het transport is voltooid.\n\n"
        "Wijzig of verstuur hetzelfde verzoek na het versturen niet opnieuw. Vernieuw bij een fout eerst de zoekopdracht en zoek het verzoek op om dubbele verzoeken te voorkomen. Een geregistreerd verzoek is vergrendeld.",
        "Toegang en controle\nDe financiële opties zijn alleen voor niveau 7. Raadpleeg alleen de documenten van de entiteit van de aanmelding. Het cumulatieve saldo is de oplopende som van de getoonde regels, niet het bedrag van de regel alleen.\n\n"
        "Als een document niet opent, controleer dan of het bestaat, of u toestemming hebt en of de verbinding beschikbaar is. Beschouw een lege pagina niet als bewijs dat er niets openstaat.",
        "Veilig gebruik\nDe AI helpt bij het opzoeken van informatie; een antwoord vervangt niet de bevestiging van een verzoek of de controle van de documenten. Controleer bedragen en datums voordat u handelt.\n\n"
        "In de app hangt biometrie af van het apparaat en hangen meldingen af van de machtigingen. Gebruik op het web de beschikbare instellingen. Hebt u hulp nodig, vermeld dan de optie, het nummer van het verzoek of het document en de foutmelding; stuur nooit uw wachtwoord.",
    },
    // GA
    {
        "Sula dtosaíonn tú\nDeimhnigh eintiteas agus teanga an logála isteach. Taispeántas is ea an mód Test: ní sheolann sé fíor-iarratais.\n\n"
        "Sa Chlár ama, ní hionann na lastais chláraithe agus na dréachtaí ná na hiarratais atá fós ag fanacht le bailíochtú. Coigeartaigh an tréimhse agus na scagairí sula gcinneann tú nach bhfuil sonraí ann.",
        "Sula seolann tú\nRoghnaigh an praghas comhaontaithe ceart: bunáit, ceann scríbe, cineál lasta agus praghas. Réimsí éagsúla iad an chainníocht agus líon na lastas. Athbhreithnigh na dátaí agus na teagmhálacha. Fágann an moladh deirí seachtaine as, ach ní sheiceálann sé laethanta saoire poiblí.\n\n"
        "Ligeann Sábháil dréacht duit leanúint ar aghaidh níos déanaí. Seolann Deimhnigh an t-iarratas lena athbhreithniú; ní dheimhníonn sé lastas sa chlár ama leis féin.",
        "Stádais an iarratais\nDréacht: is féidir é a chur in eagar fós. Iarrtha: seolta agus ag fanacht le hathbhreithniú. Cláraithe: glactha agus nasctha leis an gclár ama. Diúltaithe: níor glacadh leis. Ní chiallaíonn na stádais seo go bhfuil an t-iompar críochnaithe.\n\n"
        "Tar éis duit é a sheoladh, ná hathraigh agus ná seol an t-iarratas céanna arís. Má bhíonn earráid ann, athnuaigh an cuardach agus lorg an t-iarratas ar dtús chun dúbláil a sheachaint. Bíonn iarratas cláraithe faoi ghlas.",
        "Rochtain agus seiceáil\nIs do leibhéal 7 amháin atá na roghanna airgeadais. Ná féach ach ar dhoiciméid eintiteas an logála isteach. Is é an t-iarmhéid carnach suim charnach na línte a thaispeántar, ní méid na líne ina haonar.\n\n"
        "Mura n-osclaíonn doiciméad, seiceáil go bhfuil sé ann, go bhfuil cead agat agus go bhfuil an nasc ar fáil. Ná glac le leathanach folamh mar chruthúnas nach bhfuil fiach ann.",
        "Úsáid shábháilte\nCabhraíonn an IS le faisnéis a cheadú; ní ionann freagra agus deimhniú iarratais ná bailíochtú doiciméad. Seiceáil méideanna agus dátaí sula ngníomhaíonn tú.\n\n"
        "San aip, braitheann an bhithmhéadracht ar an ngléas agus braitheann na fógraí ar na ceadanna. Ar an ngréasán, úsáid na socruithe atá ar fáil. Má theastaíonn cabhair uait, luaigh an rogha, uimhir an iarratais nó an doiciméid agus an teachtaireacht earráide; ná seol do phasfhocal riamh.",
    },
    // SV
    {
        "Innan du börjar\nKontrollera inloggningens entitet och språk. Testläget är en demonstration: det skickar inga riktiga begäranden.\n\n"
        "I kalendern är de registrerade sändningarna varken utkasten eller begärandena som fortfarande väntar på godkännande. Justera perioden och filtren innan du drar slutsatsen att det saknas data.",
        "Innan du skickar\nVälj rätt överenskommet pris: ursprung, destination, godstyp och pris. Kvantitet och antal sändningar är olika fält. Granska datum och kontakter. Förslaget hoppar över helger men tar inte hänsyn till helgdagar.\n\n"
        "Med Spara utkast kan du fortsätta senare. Bekräfta skickar begäran för granskning; det bekräftar inte i sig en sändning i kalendern.",
        "Begärans status\nUtkast: kan fortfarande redigeras. Begärd: skickad och väntar på granskning. Registrerad: accepterad och kopplad till kalendern. Avvisad: inte accepterad. Dessa statusar betyder inte att transporten är slutförd.\n\n"
        "Ändra inte och skicka inte om samma begäran efter att du har skickat den. Vid fel, uppdatera sökningen och leta först efter begäran för att undvika dubbletter. En registrerad begäran är låst.",
        "Åtkomst och kontroll\nDe ekonomiska alternativen är endast för nivå 7. Se bara dokumenten för inloggningens entitet. Det ackumulerade saldot är den löpande summan av de visade raderna, inte radens enskilda belopp.\n\n"
        "Om ett dokument inte öppnas, kontrollera att det finns, att du har behörighet och att anslutningen är tillgänglig. Se inte en tom sida som bevis på att det inte finns någon skuld.",
        "Säker användning\nAI hjälper dig att söka information; ett svar ersätter inte bekräftelsen av en begäran eller granskningen av dokumenten. Kontrollera belopp och datum innan du agerar.\n\n"
        "I appen beror biometrin på enheten och meddelandena på behörigheterna. På webben använder du de tillgängliga inställningarna. Om du behöver hjälp, ange alternativet, numret på begäran eller dokumentet och felmeddelandet; skicka aldrig ditt lösenord.",
    },
    // DA
    {
        "Før du starter\nKontrollér loginets entitet og sprog. Testtilstanden er en demonstration: den sender ingen rigtige anmodninger.\n\n"
        "I kalenderen er de registrerede forsendelser hverken kladderne eller de anmodninger, der stadig afventer godkendelse. Justér perioden og filtrene, før du konkluderer, at der ingen data er.",
        "Før du sender\nVælg den rigtige aftalte pris: afsendersted, destination, godstype og pris. Mængde og antal forsendelser er forskellige felter. Gennemgå datoerne og kontakterne. Forslaget springer weekender over, men tager ikke højde for helligdage.\n\n"
        "Med Gem kladde kan du fortsætte senere. Bekræft sender anmodningen til behandling; det bekræfter ikke i sig selv en forsendelse i kalenderen.",
        "Anmodningens status\nKladde: kan stadig redigeres. Anmodet: sendt og afventer behandling. Registreret: accepteret og knyttet til kalenderen. Afvist: ikke accepteret. Disse statusser betyder ikke, at transporten er afsluttet.\n\n"
        "Når anmodningen er sendt, må du ikke ændre den eller sende den igen. Ved fejl skal du opdatere søgningen og først lede efter anmodningen for at undgå dubletter. En registreret anmodning er låst.",
        "Adgang og kontrol\nDe økonomiske funktioner er forbeholdt niveau 7. Se kun dokumenterne for loginets entitet. Den akkumulerede saldo er den løbende sum af de viste linjer, ikke linjens enkeltbeløb.\n\n"
        "Hvis et dokument ikke åbner, så kontrollér, at det findes, at du har tilladelse, og at forbindelsen er tilgængelig. Betragt ikke en tom side som bevis for, at der ikke er nogen gæld.",
        "Sikker brug\nAI hjælper med at slå oplysninger op; et svar erstatter ikke bekræftelsen af en anmodning eller kontrollen af dokumenterne. Kontrollér beløb og datoer, før du handler.\n\n"
        "I appen afhænger biometri af enheden, og beskederne afhænger af tilladelserne. På nettet bruger du de tilgængelige indstillinger. Hvis du har brug for hjælp, så angiv funktionen, anmodnings- eller dokumentnummeret og fejlmeddelelsen; send aldrig din adgangskode.",
    },
    // FI
    {
        "Ennen kuin aloitat\nTarkista kirjautumisen organisaatio ja kieli. Test-tila on esittely: se ei lähetä oikeita pyyntöjä.\n\n"
        "Kalenterin rekisteröidyt lähetykset eivät ole luonnoksia eivätkä vielä hyväksyntää odottavia pyyntöjä. Säädä ajanjaksoa ja suodattimia, ennen kuin päättelet, ettei tietoja ole.",
        "Ennen lähettämistä\nValitse oikea sovittu hinta: lähtöpaikka, määränpää, kuormatyyppi ja hinta. Määrä ja lähetysten lukumäärä ovat eri kenttiä. Tarkista päivämäärät ja yhteyshenkilöt. Ehdotus ohittaa viikonloput, mutta ei huomioi arkipyhiä.\n\n"
        "Tallenna luonnos -toiminnolla voit jatkaa myöhemmin. Vahvista lähettää pyynnön käsiteltäväksi; se ei yksinään vahvista lähetystä kalenteriin.",
        "Pyynnön tilat\nLuonnos: vielä muokattavissa. Pyydetty: lähetetty ja odottaa käsittelyä. Rekisteröity: hyväksytty ja liitetty kalenteriin. Hylätty: ei hyväksytty. Nämä tilat eivät tarkoita, että kuljetus olisi valmis.\n\n"
        "Älä muuta tai lähetä samaa pyyntöä uudelleen lähettämisen jälkeen. Jos tapahtuu virhe, päivitä haku ja etsi pyyntö ensin, jotta vältät kaksoiskappaleet. Rekisteröity pyyntö on lukittu.",
        "Käyttöoikeus ja tarkistus\nTaloustoiminnot ovat vain tason 7 käytössä. Katso vain kirjautumisen organisaation asiakirjoja. Kumulatiivinen saldo on näytettyjen rivien juokseva summa, ei yksittäisen rivin summa.\n\n"
        "Jos asiakirja ei aukea, tarkista, että se on olemassa, että sinulla on siihen oikeus ja että yhteys on käytettävissä. Älä pidä tyhjää sivua todisteena siitä, ettei velkaa ole.",
        "Turvallinen käyttö\nTekoäly auttaa hakemaan tietoa; vastaus ei korvaa pyynnön vahvistamista eikä asiakirjojen tarkistamista. Tarkista summat ja päivämäärät ennen kuin toimit.\n\n"
        "Sovelluksessa biometria riippuu laitteesta ja ilmoitukset käyttöoikeuksista. Verkossa käytä saatavilla olevia asetuksia. Jos tarvitset tukea, kerro toiminto, pyynnön tai asiakirjan numero ja virheilmoitus; älä koskaan lähetä salasanaasi.",
    },
    // NB
    {
        "Før du starter\nKontroller påloggingens entitet og språk. Testmodusen er en demonstrasjon: den sender ingen ekte forespørsler.\n\n"
        "I kalenderen er de registrerte sendingene verken utkastene eller forespørslene som fortsatt venter på godkjenning. Juster perioden og filtrene før du konkluderer med at det ikke finnes data.",
        "Før du sender\nVelg riktig avtalt pris: avsendersted, destinasjon, godstype og pris. Mengde og antall sendinger er forskjellige felt. Se over datoene og kontaktene. Forslaget hopper over helger, men tar ikke hensyn til helligdager.\n\n"
        "Med Lagre utkast kan du fortsette senere. Bekreft sender forespørselen til behandling; det bekrefter ikke i seg selv en sending i kalenderen.",
        "Forespørselens status\nUtkast: kan fortsatt redigeres. Forespurt: sendt og venter på behandling. Registrert: akseptert og knyttet til kalenderen. Avvist: ikke akseptert. Disse statusene betyr ikke at transporten er fullført.\n\n"
        "Når forespørselen er sendt, må du ikke endre den eller sende den på nytt. Ved feil oppdaterer du søket og leter etter forespørselen først for å unngå duplikater. En registrert forespørsel er låst.",
        "Tilgang og kontroll\nDe økonomiske funksjonene er forbeholdt nivå 7. Se bare dokumentene til påloggingens entitet. Den akkumulerte saldoen er den løpende summen av linjene som vises, ikke linjens enkeltbeløp.\n\n"
        "Hvis et dokument ikke åpnes, kontroller at det finnes, at du har tillatelse, og at forbindelsen er tilgjengelig. Ikke se på en tom side som bevis på at det ikke finnes gjeld.",
        "Sikker bruk\nKI hjelper deg å slå opp informasjon; et svar erstatter ikke bekreftelsen av en forespørsel eller kontrollen av dokumentene. Kontroller beløp og datoer før du handler.\n\n"
        "I appen avhenger biometri av enheten, og varslene avhenger av tillatelsene. På nettet bruker du de tilgjengelige innstillingene. Hvis du trenger hjelp, oppgi funksjonen, forespørsels- eller dokumentnummeret og feilmeldingen; send aldri passordet ditt.",
    },
}}};

// Holds the captions' std::string form, built from the columns of kMain alone: the entries are
// numbered, so there is no key list to pass as in a keyed table. The nine entries include the step
// descriptions, but the four caption methods below ask just for 0 to 3. kNotes has no such object,
// because its texts are appended to a larger string and no method returns one by reference.
// constinit demands a constant initialiser, so the object needs no start-up code and has no order
// dependence on other files' globals.
constinit TextStrings<9> kMainStrings{kMain.columns};

}  // namespace

// Entry 0 is the guide's title: "How to use" in the GB column, "Anleitung" in DE. The four caption
// methods pass lingua_ as stored, without the US and BR mapping that code() does for the cautions,
// so these two codes are resolved inside at. They return a reference into shared text and not into
// this object's own members.
const std::string& HelpTexts::title() const { return kMainStrings.at(lingua_, 0); }
// Entry 1 moves the guide forward, "Next" in GB. It is a separate entry from the caption for
// ending the guide, so a caller has to choose between next() and finish() on the last step;
// nothing in this class tracks the current step.
const std::string& HelpTexts::next() const { return kMainStrings.at(lingua_, 1); }
// Entry 2 is the way back, "Previous" in GB. On step 0 this method still returns its text, as it
// knows no step; whether the button is shown there is up to the caller.
const std::string& HelpTexts::previous() const { return kMainStrings.at(lingua_, 2); }
// Entry 3 is the last caption, "Finish" in GB. The step descriptions start right after it, which
// is where the offset of 4 in body() comes from. Adding a fifth caption here would shift the
// descriptions to 5..9, so that offset, the size 9 of the table and strings, and mainTable()'s
// type would all have to change with it.
const std::string& HelpTexts::finish() const { return kMainStrings.at(lingua_, 3); }

// Joins a step's description and its cautions into one text, with a blank line between them. The
// step counts from 0 and must lie in 0..4, the range both tables cover. For step 0 in GB the
// result holds four paragraphs: "Home" and "Agenda" from kMain, then the one headed "Before you
// start" and the one about the Agenda from kNotes. The string is built anew on each call, so a
// caller that redraws often may want to keep it.
std::string HelpTexts::body(int step) const {
    // Table positions are unsigned, hence the conversion. It does not check the range: a negative
    // step would wrap to a huge value, and for -1 the sum i + 4 would wrap back to 3, the position
    // of the finish caption. The caller must therefore pass a valid step.
    auto i = static_cast<std::size_t>(step);
    // Skips the four captions: step 0 reads entry 4, step 2 reads entry 6, and step 4 reads entry
    // 8, the last of the nine. The text is read from the constant table and copied into out, since
    // out is about to grow and the table must stay as it is.
    std::string out(kMain.at(lingua_, i + 4));
    // The texts mark their own paragraphs with the same two newlines, so the cautions follow as
    // one more paragraph. It is added without a condition, which fits because each language has
    // both a description and a caution for all five steps; an entry left blank would leave an
    // empty gap in the body. The entries themselves must not end in newlines, or the gap would
    // double.
    out += "\n\n";
    // The cautions have no captions before them, so the step is the position without an offset:
    // step 4 reads entry 4 here but entry 8 in kMain. The language goes through code() first,
    // unlike in the description above. The string that code() returns is a temporary; it lives
    // until the end of this statement, by which time the caution has been copied into out.
    // Splitting the statement and keeping a view of that temporary would be a mistake.
    out += kNotes.at(code(), i);
    // The result owns its text and shares nothing with the two tables, so the caller may edit it,
    // or keep it after this object is gone or the language has changed.
    return out;
}

// Reduces the object's language to a code for the cautions table. languageCode runs first, and its
// result is what the two comparisons look at, not the raw lingua_. The fifteen columns hold one
// English and one Portuguese text, so the two regional codes are sent to those. The member itself
// stays unchanged: titles, descriptions and section names are still asked for with the original
// lingua_, and just body() uses this mapping, for its second half.
std::string HelpTexts::code() const {
    auto c = languageCode(lingua_);
    // There is no US column, so American users read the British cautions: "US" becomes "GB", the
    // sixth column in storage order, and step 0 begins "Before you start". If a US column is ever
    // added to kNotes, this line has to go or the new texts would not be reached from body(). The
    // comparison is exact and case-sensitive.
    if (c == "US") return "GB";
    // The same for Brazil: "BR" reads the "PT" column, the first in storage order, whose step 0
    // begins "Antes de começar". The two tests exclude each other, and neither result needs
    // mapping again, so their order does not matter.
    if (c == "BR") return "PT";
    // Other codes pass through unchanged, "FR" as "FR". That includes a code with no column: this
    // method neither rejects nor replaces it, and leaves the outcome to the table's at.
    return c;
}

// Names the sections that a step explains, as keys and not as display text, so one list serves all
// languages. It needs no object state. The returned reference is to a list that lives until the
// program ends, so it can be kept without copying, and it is const because all callers share it.
// The step must be from 0 to kSteps - 1.
const std::vector<std::string_view>& HelpTexts::sectionKeys(int step) {
    // Built once, on the first call, and reused afterwards; the language guarantees that this
    // first initialisation is also done once when threads call at the same time. The views point
    // at string literals, which outlive them. Row numbers follow the steps: the row for step 3 is
    // "statement" and "debt", matching the description that covers the account statement and then
    // the outstanding documents. If kSteps grows without a new row, the extra steps get empty
    // lists; if it shrinks below five, the code no longer compiles.
    static const std::vector<std::string_view> kSections[kSteps] = {
        {"home", "agenda"}, {"request"}, {"drafts", "confirmed", "history"}, {"statement", "debt"}, {"ai", "settings"},
    };
    // Plain array indexing, with no range check and no fallback row, so the step must be valid
    // before it gets here. Both stepLabel() and outside callers rely on that same rule.
    return kSections[step];
}

std::string HelpTexts::stepLabel(int step) const {
    // Created for this call in the same language as the guide. It receives lingua_ itself and not
    // code(), so a US or BR user gets whatever names the client texts choose for that code, even
    // though the cautions use the GB or PT column. It must stay alive through the loop, which
    // reads names from it.
    ClientTexts labels(lingua_);
    // Steps count from 0 in the code but from 1 for the reader: step 0 gives "1. " and step 4
    // gives "5. ". The number, full stop and space are the same in all languages. This part is
    // written before any name, so a step with an empty key list would still give its number.
    std::string out = std::to_string(step + 1) + ". ";
    // Marks that no name has been written yet. Testing whether out is empty would not do instead,
    // as it already holds the number at this point.
    bool first = true;
    // Names appear in the order of the row in sectionKeys(), so changing the order there changes
    // the heading. The key is a string_view, so copying it in each round copies no characters.
    for (auto key : sectionKeys(step)) {
        // Puts the separator before each name except the first, which leaves none at the end. Step
        // 0 has two keys and gets one separator, step 2 has three and gets two, and step 1 has
        // just "request" and gets none.
        if (!first) out += " / ";
        // The key is known only at run time here, so the compiler cannot compare it with the keys
        // of the client texts. If a section key is renamed there, the row in sectionKeys() has to
        // be renamed by hand. The name is appended as a copy, so nothing in the result refers to
        // labels.
        out += labels.lookup(key);
        // Cleared after a name has been added, so the following rounds write the separator. Moving
        // this above the test would put " / " straight after the number.
        first = false;
    }
    // By now the string holds its own copies of the names, so it stays valid when labels is
    // destroyed on return.
    return out;
}

// Gives checks the captions and descriptions as they stand in the constant table, per language:
// entries 0..3 and 4..8. A check here can catch what the compiler cannot, such as a column
// standing in the wrong place, since languages are marked just by comments and position.
const NumberedTable<9>& HelpTexts::mainTable() { return kMain; }
// The cautions come as a separate table with five entries per language, so entry i here belongs
// with entry i + 4 of mainTable(). A check that compares the two has to apply that offset. Both
// tables must list their languages in the same order, or body() could join a description in one
// language to cautions in another.
const NumberedTable<5>& HelpTexts::notesTable() { return kNotes; }

}  // namespace carrimo
