/* Identifiers of the uninstaller's resources, shared by the resource scripts
   and the code (plain macros, so that the resource compiler reads them too). */
#pragma once

/* String table entries. */
#define IDS_UNINSTALLER 1000   /* caption word */
#define IDS_OK 1001            /* About box OK button */
#define IDS_CANCEL 1002        /* main dialog Cancel button */
#define IDS_ABOUT 1003         /* "About '{0}'" */
#define IDS_UNINSTALL 1004     /* main dialog OK button */
#define IDS_NOT_ADMIN 1100     /* administrator rights missing */
#define IDS_CLOSE_PRODUCT 1101 /* product still running, {0} = short product name */
#define IDS_STATUS 1102        /* status line, {0} = product name and version */
#define IDS_KEEP_PRIVATE 1103  /* keep-private check box */
#define IDS_WAIT 1104          /* wait line during the removal */
#define IDS_CONFIRM 1105       /* confirmation question, {0} = short product name */
#define IDS_UNKNOWN_ERROR 1109 /* fallback text of the error box */

/* Dialog templates and their controls. */
#define IDD_ABOUT 100
#define IDD_MAIN 102
#define IDC_KEEP_PRIVATE 1000
#define IDC_STATUS 1001
#define IDC_WAIT_LINE 1002 /* not IDC_WAIT, which names the system's wait cursor */
#define IDC_DISPLAY_NAME 1019
#define IDC_LEGAL_NOTICE 1020
#define IDC_CONTACT_1 1122
#define IDC_CONTACT_2 1123
#define IDC_CONTACT_3 1124
#define IDC_CONTACT_4 1125
#define IDC_CONTACT_5 1715

/* The main dialog's system-menu item that opens the About box. */
#define IDM_ABOUT 0x10

/* The application icon group. */
#define IDI_APP 128

/* The bzip2-compressed deletion helper executable. */
#define RT_DELETE_HELPER 260
#define IDR_DELETE_HELPER 131
