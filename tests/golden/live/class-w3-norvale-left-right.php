<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>
<html xmlns='http://www.w3.org/1999/xhtml'>
<head>
<meta http-equiv='Content-Type' content='text/html; charset=utf-8' />
<title>Velmar Timing System Live Timing</title>
<meta http-equiv='refresh' content='45'>
<style type='text/css'>
.VelmarLightGray {
background-color:#ECECEC;
}
.course1 
{color:#673ab7!important}
.course2 
{color:#2196F3!important}
</style>
<link rel='stylesheet' href='https://www.w3schools.com/w3css/4/w3.css'>
<link rel='stylesheet' href='https://www.velmartiming.com/rs.css'>
<link href='https://fonts.googleapis.com/css?family=Black+Ops+One' rel='stylesheet' type='text/css'>
</head>
<body>
<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>
<TR><TD><b>Harbour Sprint &amp; Co</b></TD></TR>
<TR><TD><b>06/01/2024</b></TD></TR>
<TR><TD><b>&nbsp;</b></TD></TR>
<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</b></TD></TR>
<TR><TD><b>&nbsp;</b></TD></TR>
<TR><TD><img src='VelmarLogo.jpg' width='183' height='92'></img></TD></TR><TR><TD><b><A HREF='https://www.velmartiming.com/'>www.velmartiming.com</A></b></TD></TR>
<TR><TD><b>&nbsp;</b></TD></TR>
<TR><TD><b>Class standings for SS [3 Cars] (02:05:09 PM)</b>
</Table>
&nbsp;<br><br>
<Table align='center' style='width:65%' id='tbl01' class='w3-table w3-border w3-bordered w3-centered'>
<TR class='w3-gray' ALIGN='center' VALIGN='middle'>
<TD>&nbsp;</font></TD>
<TD><b>Pos</b></font></TD>
<TD><b>Car #</b></font></TD>
<TD colspan=2><b>Name</b></font></TD>
<TD colspan=2><b>Sponsor</b></font></TD>
<TD><b>&nbsp;</b></font></TD>
</TR>
<TR class='w3-gray' ALIGN='center' VALIGN='middle'>
<TD colspan=2>&nbsp;</TD>
<TD colspan=3 class='course1'><b>LEFT</b></TD>
<TD><b>&nbsp;</b></TD>
<TD colspan=3 class='course2'><b>RIGHT</b></TD>
<TD><b>TOTAL</b></TD>
</TR>
<TR class="w3-white" VALIGN="center" ALIGN="center">
<TD>&nbsp;</TD>
<TD><b> 1</b></TD>
<TD><b>7</b></TD>
<TD colspan=2><b>Bea Driver</b></TD>
<TD colspan=4><b>2019 Mazda MX-5</b></TD>
<TD>90.000</TD>
</TR>
<TR class="w3-white" VALIGN="center" ALIGN="center">
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD class='course1'><b>45.000</b></TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD class='course2'><b>45.000</b></TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
</TR>
<TR class="w3-light-gray" VALIGN="center" ALIGN="center">
<TD>&nbsp;</TD>
<TD><b> 2</b></TD>
<TD><b>12</b></TD>
<TD colspan=2><b>&lt;script&gt;alert(1)&lt;/script&gt;Al &quot;Ace&quot; O&#39;Neil &amp; Co
Second Driver</b></TD>
<TD colspan=4><b>2019 Mazda MX-5</b></TD>
<TD>90.412</TD>
</TR>
<TR class="w3-light-gray" VALIGN="center" ALIGN="center">
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD class='course1'><b>45.206</b></TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD>&nbsp;</TD>
<TD class='course2'><b>45.206</b></TD>
<TD class='course2'>DNF(1)</TD>
<TD>&nbsp;</TD>
<TD>(0.412)</TD>
</TR>
<TR class="w3-white" VALIGN="center" ALIGN="center">
<TD>&nbsp;</TD>
<TD><b> 3</b></TD>
<TD><b>33</b></TD>
<TD colspan=2><b>Cy Driver</b></TD>
<TD colspan=4><b>2019 Mazda MX-5</b></TD>
<TD>No Time</TD>
</TR>
</Table>
</body>
</html>
