# A ctest listing for the name check: one name as test discovery makes it when it takes a case's printout into the
# name, beside a plain one.
add_test([=[Replies/CddbValue.ReadsTheValueOfAKey/crlf  # GetParam() = 80-byte object <66-DB 5F-60 E6-55 00-00>]=] true)
add_test([=[Replies/CddbValue.ReadsTheValueOfAKey/lf_only]=] true)
