<table class="table table-bordered table-condensed" align="center"><thead><tr><th>TIME</th><th>CAR/CLASS</th><th>NAME</th><th>RUN #</th><th>TIME</th></tr></thead><tbody>
<TR><TD>06/01/2024 10:00:03</TD><TD><A HREF="A[B.html">13 A/B</A></TD><TD>Bea</TD><TD>3</TD><TD>45.300 - DNF</TD></TR>
<TR><TD>06/01/2024 10:00:02</TD><TD><A HREF="A[B.html">12 A/B</A></TD><TD>&lt;script&gt;alert(1)&lt;/script&gt;Al &quot;Ace&quot; O&#39;Neil &amp; Co Second\</TD><TD>2</TD><TD>45.200</TD></TR>
<TR><TD>06/01/2024 10:00:01</TD><TD><A HREF="A[B.html">11 A/B</A></TD><TD>Bea</TD><TD>1</TD><TD>45.100 +1</TD></TR>
</tbody></Table>