// Ids of the test modules' resources.
#define IDS_GREETING 1
#define IDS_TRAILING 2
#define IDS_ESCAPES 3
#define IDS_LONG 4
#define IDS_QUOTES 5
#define IDS_ACCENTS 6
#define IDS_EMPTY 7
// Module B must have no string with this id, and 11 must stay unused, because the string tests
// expect both lookups to fail.
#define IDS_NOT_IN_B 8

#define IDD_TEST 200
#define IDC_AUTO_A 1001
#define IDC_AUTO_B 1002
#define IDC_MANUAL 1003
#define IDC_SLIDER 1004
#define IDC_LABEL 1005
#define IDC_GROUP 1006
#define IDC_NAME 1007
#define IDC_APPLY 1008
#define IDC_VERTICAL 1009
#define IDC_DISABLED 1010
