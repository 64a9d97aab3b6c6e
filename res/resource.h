// Numeric ids of the program's resources, shared by the resource script and
// the code. Plain #defines only, so windres can read this file.
#pragma once

// Templates, strings, icons.
#define IDD_ABOUTBOX            100
#define IDS_ABOUTBOX            101
#define IDD_MODIFIER_DIALOG     102
#define IDD_PROGRESS            103
#define IDR_MAINFRAME           128

// Main dialog (template 102).
#define IDC_SOURCE_PATH         1000
#define IDC_SAVE_PATH           1001
#define IDC_BROWSE_SOURCE       1002
#define IDC_BROWSE_SAVE         1003
#define IDC_FILTER_CHECK        1004
#define IDC_ADD_CHECK           1005
#define IDC_DELETE_CHECK        1006
#define IDC_FILTER_WORDS        1007
#define IDC_REPLACE_CHECK       1008
#define IDC_REPLACE_FROM        1009
#define IDC_KEEP_CHECK          1010
#define IDC_REPLACE_TO          1011
#define IDC_ADD_HEAD            1012
#define IDC_ADD_TAIL            1013
#define IDC_DELETE_HEAD_COUNT   1014
#define IDC_DELETE_TAIL_COUNT   1015
#define IDC_KEEP_HEAD_COUNT     1016
#define IDC_KEEP_TAIL_COUNT     1017

// Progress window of a run (template 103); its Cancel button is IDCANCEL.
#define IDC_PROGRESS_TEXT       1020
#define IDC_PROGRESS_BAR        1021
#define IDC_PROGRESS_TIME       1022

// About box (template 100).
#define IDC_ABOUT_LINK          1009

// Standard commands.
#define ID_APP_ABOUT            57664

